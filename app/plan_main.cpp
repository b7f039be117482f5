// fracdiv-plan: prints the Si5351 register writes for a frequency; see
// fracdiv-plan --help.

#include "close_stdout.h"
#include "plan_cli.h"

int main(int argc, char** argv)
{
    return close_stdout(plan_cli::program_name, plan_cli::run(argc, argv, stdout, stderr));
}
