// fracdiv-plan's run: the arguments parsed, the request planned and its
// writes printed, or the one line that says what went wrong.

#include "plan_cli.h"

#include <cstdio>

#include "diagnostics.h"
#include "fracdiv_version.h"
#include "options.h"

namespace plan_cli {

int run(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    const arguments parsed = parse(argc, argv);
    if (parsed.error.what != problem::kind::none) {
        return report(err, parsed.error);
    }
    switch (parsed.wanted.act) {
        case action::help:
            print_usage(out);
            return 0;
        case action::version:
            std::fprintf(out, "%s %s\n", program_name, FRACDIV_VERSION);
            return 0;
        case action::plan:
            break;
    }
    const plan_result result = plan(parsed.wanted);
    if (!result.ok) {
        return report_no_plan(err, parsed.wanted);
    }
    emit(out, parsed.wanted, result);
    return 0;
}

}  // namespace plan_cli
