// The README and the pages of docs/ link to each other and to sections of each other: every link
// between them leads to a file that exists and, with "#name", to a heading of that file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kaldo::test::readFile;

// The anchor a Markdown heading gets on a forge: lower case, spaces as "-", other punctuation
// dropped ("### A key script: `--script`" is "a-key-script---script").
std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (const char ch : heading) {
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) || ch == '-' || ch == '_' || byte >= 0x80)
            anchor += static_cast<char>(std::tolower(byte));
        else if (ch == ' ')
            anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchorsOf(const std::string& text) {
    std::set<std::string> anchors;
    std::istringstream lines(text);
    bool inCode = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) inCode = !inCode;
        if (inCode || line.empty() || line[0] != '#') continue;
        const std::size_t textStart = line.find_first_not_of('#');
        if (textStart == std::string::npos || line[textStart] != ' ') continue;
        anchors.insert(anchorOf(line.substr(textStart + 1)));
    }
    return anchors;
}

// Each link of the Markdown file that leads nowhere, as "FILE: TARGET". Links to the web are
// not followed.
std::vector<std::string> brokenLinks(const fs::path& file) {
    std::vector<std::string> broken;
    const std::string text = readFile(file);
    static const std::regex link(R"(\]\(([^)\s]+)\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1];
        if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
        const std::size_t hash = target.find('#');
        const std::string path = target.substr(0, hash);
        const fs::path into = path.empty() ? file : file.parent_path() / path;
        bool found = fs::exists(into);
        if (found && hash != std::string::npos) found = anchorsOf(readFile(into)).count(target.substr(hash + 1)) > 0;
        if (!found) broken.push_back(file.filename().string() + ": " + target);
    }
    return broken;
}

TEST(ReadmeLinks, FindLinksThatLeadNowhere) {
    kaldo::test::ScratchFolder dir;
    fs::create_directories(dir / "docs");
    dir.write("docs/PAGE.md", "# A page\n\n## The web page\n\n[back](../README.md)\n");
    dir.write("README.md",
              "# Title\n\n## A key script: `--script`\n\n```\n# not a heading\n```\n"
              "[ok](docs/PAGE.md) [ok](docs/PAGE.md#the-web-page) [ok](#a-key-script---script)\n"
              "[gone](docs/GONE.md) [no such part](docs/PAGE.md#the-solver) [not here](#not-a-heading)\n"
              "[web](https://example.org/x) ![picture](docs/none.png)\n");
    EXPECT_EQ(brokenLinks(dir.path() / "README.md"),
              (std::vector<std::string>{"README.md: docs/GONE.md", "README.md: docs/PAGE.md#the-solver",
                                        "README.md: #not-a-heading", "README.md: docs/none.png"}));
    EXPECT_EQ(brokenLinks(dir.path() / "docs/PAGE.md"), std::vector<std::string>{});
}

TEST(ReadmeLinks, EveryLinkOfTheReadmeAndTheDocsPagesLeadsSomewhere) {
    const fs::path source = KALDO_SOURCE_DIR;
    std::vector<fs::path> pages{source / "README.md"};
    for (const auto& entry : fs::directory_iterator(source / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    ASSERT_GE(pages.size(), 4u) << "the README and its pages of docs/";
    for (const fs::path& page : pages) EXPECT_EQ(brokenLinks(page), std::vector<std::string>{}) << page;
}

}  // namespace
