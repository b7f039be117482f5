// README.md, CONTRIBUTING.md and the pages of docs/ name files and folders
// of the repository between backticks; every one of them must exist, and
// README.md links every page of docs/. The README's table of the sketches'
// crystals shows each sketch's own line. A name without a folder
// ("text.h") is looked for at the top and in the folders named beside it,
// in the same table row or paragraph ("support/", "tests/expected/<Sketch>.txt").

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A span that reads as a path of the repository: one word, with a folder
// or a file's extension. Paths of the build and install trees, and of a
// sketchbook, are not the repository's.
bool names_a_path(const std::string& span)
{
    if (span.empty() || span.find_first_of(" <>*~$():,;'\"") != std::string::npos ||
        span[0] == '/' || span[0] == '-') {
        return false;
    }
    for (const char* other : {"build/", "bin/", "include/", "share/", "libraries/"}) {
        if (span.rfind(other, 0) == 0) {
            return false;
        }
    }
    if (span.find('/') != std::string::npos) {
        return true;
    }
    const std::vector<std::string> extensions = {".h",          ".cpp", ".c",     ".cmake",
                                                 ".in",         ".txt", ".md",    ".json",
                                                 ".properties", ".ino", ".input", ".sh"};
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& extension) { return ends_with(span, extension); });
}

// The folders that a span names: "tests/expected/" of
// "tests/expected/<Sketch>.txt", "support/" of "support/simavr_run.cpp".
std::string folder_of(const std::string& span)
{
    const std::string before = span.substr(0, span.find('<'));
    const std::size_t slash = before.rfind('/');
    return slash == std::string::npos ? "" : before.substr(0, slash + 1U);
}

std::vector<std::string> spans_of(const std::string& block)
{
    std::vector<std::string> spans;
    std::size_t open = block.find('`');
    while (open != std::string::npos) {
        const std::size_t close = block.find('`', open + 1U);
        if (close == std::string::npos) {
            break;
        }
        spans.push_back(block.substr(open + 1U, close - open - 1U));
        open = block.find('`', close + 1U);
    }
    return spans;
}

// Table rows one by one, other text by paragraph; code blocks left out.
std::vector<std::string> blocks_of(const std::string& document)
{
    std::ifstream text(document);
    EXPECT_TRUE(text) << document;
    std::vector<std::string> blocks;
    std::string paragraph;
    bool in_code = false;
    const auto end_paragraph = [&]() {
        if (!paragraph.empty()) {
            blocks.push_back(paragraph);
        }
        paragraph.clear();
    };
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("```", 0) == 0) {
            in_code = !in_code;
            end_paragraph();
        } else if (in_code) {
            continue;
        } else if (line.rfind('|', 0) == 0) {
            end_paragraph();
            blocks.push_back(line);
        } else if (line.empty()) {
            end_paragraph();
        } else {
            paragraph += line + " ";
        }
    }
    end_paragraph();
    return blocks;
}

// Where a block's paths may be: the top, and each folder that it names.
std::vector<fs::path> places_of(const fs::path& root, const std::vector<std::string>& spans)
{
    std::vector<fs::path> places = {root};
    for (const std::string& span : spans) {
        if (!folder_of(span).empty() && span.find_first_of(" :") == std::string::npos) {
            places.push_back(root / folder_of(span));
        }
    }
    return places;
}

// The documents, from the top: README.md, CONTRIBUTING.md, then each page of
// docs/ in the order of its name.
std::vector<std::string> documents()
{
    std::vector<std::string> pages;
    const fs::path docs = fs::path(FRACDIV_SOURCE_DIR) / "docs";
    if (fs::is_directory(docs)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(docs)) {
            if (entry.path().extension() == ".md") {
                pages.push_back("docs/" + entry.path().filename().string());
            }
        }
    }
    std::sort(pages.begin(), pages.end());
    pages.insert(pages.begin(), {"README.md", "CONTRIBUTING.md"});
    return pages;
}

bool is_page(const std::string& document)
{
    return document.rfind("docs/", 0) == 0;
}

// The spans that a document must hold before its paths count as checked:
// README.md and CONTRIBUTING.md name many; a page of docs/, one at least.
unsigned spans_expected(const std::string& document)
{
    return is_page(document) ? 1U : 10U;
}

class Document : public testing::TestWithParam<std::string> {};

TEST_P(Document, NamesOnlyPathsThatExist)
{
    const fs::path root(FRACDIV_SOURCE_DIR);
    std::vector<std::string> missing;
    unsigned checked = 0U;
    for (const std::string& block : blocks_of((root / GetParam()).string())) {
        const std::vector<std::string> spans = spans_of(block);
        const std::vector<fs::path> places = places_of(root, spans);
        for (const std::string& span : spans) {
            if (!names_a_path(span)) {
                continue;
            }
            ++checked;
            if (std::none_of(places.begin(), places.end(),
                             [&](const fs::path& place) { return fs::exists(place / span); })) {
                missing.push_back(span);
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
    // The spans were found at all.
    EXPECT_GE(checked, spans_expected(GetParam()));
}

// "README", "CONTRIBUTING", "docs_planning".
std::string document_name(const testing::TestParamInfo<std::string>& document)
{
    std::string name = document.param.substr(0, document.param.rfind('.'));
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Paths, Document, testing::ValuesIn(documents()), document_name);

// The reference lives in docs/, and the README leads a reader to each page
// of it by a link.
TEST(Pages, EachIsLinkedFromTheReadme)
{
    std::ifstream text(fs::path(FRACDIV_SOURCE_DIR) / "README.md");
    ASSERT_TRUE(text);
    const std::string readme((std::istreambuf_iterator<char>(text)),
                             std::istreambuf_iterator<char>());
    std::vector<std::string> pages = documents();
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [](const std::string& document) { return !is_page(document); }),
                pages.end());
    EXPECT_GE(pages.size(), 5U) << "docs/ holds fewer pages than the reference has parts";
    std::vector<std::string> unlinked;
    for (const std::string& page : pages) {
        if (readme.find("](" + page + ")") == std::string::npos) {
            unlinked.push_back(page);
        }
    }
    EXPECT_TRUE(unlinked.empty()) << testing::PrintToString(unlinked);
}

// The rows of the README's table of references, "| `Tune` | 27 MHz | `const
// uint32_t CRYSTAL_HZ = 27000000UL;` |": the sketch, its crystal (or the
// signal on CLKIN) in MHz and the line to edit.
struct crystal_row {
    std::string sketch;
    std::string mhz;
    std::string line;
};

std::vector<crystal_row> crystal_rows()
{
    std::ifstream readme(fs::path(FRACDIV_SOURCE_DIR) / "README.md");
    EXPECT_TRUE(readme);
    std::vector<crystal_row> rows;
    for (std::string line; std::getline(readme, line);) {
        // The three cells, each between its marks.
        const std::size_t sketch_end = line.find("` | ");
        const std::size_t mhz_end = line.find(" MHz | `", sketch_end);
        if (line.rfind("| `", 0U) != 0U || sketch_end == std::string::npos ||
            mhz_end == std::string::npos || line.size() < mhz_end + 11U ||
            line.compare(line.size() - 3U, 3U, "` |") != 0) {
            continue;
        }
        crystal_row row{line.substr(3U, sketch_end - 3U),
                        line.substr(sketch_end + 4U, mhz_end - sketch_end - 4U),
                        line.substr(mhz_end + 8U, line.size() - 3U - mhz_end - 8U)};
        if (!row.mhz.empty() && row.mhz.find_first_not_of("0123456789") == std::string::npos) {
            rows.push_back(row);
        }
    }
    return rows;
}

// A sketch's lines.
std::vector<std::string> sketch_lines(const fs::path& folder)
{
    std::ifstream source(folder / (folder.filename().string() + ".ino"));
    EXPECT_TRUE(source) << folder;
    std::vector<std::string> lines;
    for (std::string line; std::getline(source, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The reference's hertz in a line "... CRYSTAL_HZ = 27000000UL;" (a
// crystal) or "... CLKIN_HZ = 10000000UL;" (a signal on CLKIN), or empty.
std::string crystal_hz_of(const std::string& line)
{
    std::string mark = "CRYSTAL_HZ = ";
    std::size_t at = line.find(mark);
    if (at == std::string::npos) {
        mark = "CLKIN_HZ = ";
        at = line.find(mark);
    }
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t digits = at + mark.size();
    const std::size_t end = line.find_first_not_of("0123456789", digits);
    return end != digits && end != std::string::npos && line.compare(end, 3U, "UL;") == 0
               ? line.substr(digits, end - digits)
               : "";
}

// Each row's line is the sketch's own, and gives the crystal the row shows.
TEST(Readme, CrystalTableShowsTheSketchesLines)
{
    const std::vector<crystal_row> rows = crystal_rows();
    EXPECT_FALSE(rows.empty()) << "the README shows no sketch's crystal";
    for (const crystal_row& row : rows) {
        const std::vector<std::string> lines =
            sketch_lines(fs::path(FRACDIV_SOURCE_DIR) / "examples" / row.sketch);
        EXPECT_NE(std::find(lines.begin(), lines.end(), row.line), lines.end())
            << row.sketch << " has no line " << row.line;
        EXPECT_EQ(crystal_hz_of(row.line), row.mhz + "000000") << row.sketch << ": " << row.line;
    }
}

// Every sketch that takes a crystal or a signal on CLKIN has a row.
TEST(Readme, CrystalTableHasEverySketchWithACrystal)
{
    std::set<std::string> shown;
    for (const crystal_row& row : crystal_rows()) {
        shown.insert(row.sketch);
    }
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(FRACDIV_SOURCE_DIR) / "examples")) {
        const std::vector<std::string> lines = sketch_lines(entry.path());
        const bool takes_crystal =
            std::any_of(lines.begin(), lines.end(),
                        [](const std::string& line) { return !crystal_hz_of(line).empty(); });
        const std::string sketch = entry.path().filename().string();
        EXPECT_TRUE(!takes_crystal || shown.count(sketch) == 1U)
            << sketch << " takes a crystal the README omits";
    }
}

}  // namespace
