// The manual page and "kaldo --help" describe the same program: the same modes and options, and
// the page is clean troff.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kPage = std::string(KALDO_SOURCE_DIR) + "/packaging/kaldo.1";

std::string run(const std::string& command, int& code) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    code = pclose(pipe);
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every "--name" and "-h" in the text.
std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> found;
    static const std::regex option(R"((^|[^-\w])(--[a-z][a-z-]*[a-z]|-h)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2]);
    return found;
}

// The page's text between ".SH NAME_OF_SECTION" and the next ".SH", with troff's "\-" as "-".
std::string section(const std::string& page, const std::string& name) {
    const std::size_t start = page.find("\n.SH " + name + "\n");
    if (start == std::string::npos) return {};
    const std::size_t end = page.find("\n.SH ", start + 1);
    std::string text = page.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.erase(at, 1);
    return text;
}

TEST(ManualPage, NamesTheModesAndOptionsOfHelp) {
    int code = -1;
    const std::string help = run("'" KALDO_BINARY "' --help", code);
    ASSERT_EQ(code, 0);
    std::set<std::string> inHelp = optionsIn(help);
    ASSERT_TRUE(inHelp.count("--batch") && inHelp.count("--script")) << help;
    // -h is the short form of --help: the same text.
    EXPECT_EQ(run("'" KALDO_BINARY "' -h", code), help);
    inHelp.insert("-h");

    const std::string page = readFile(kPage);
    ASSERT_FALSE(page.empty()) << kPage;
    // Every option has its entry under OPTIONS and its place in the synopsis.
    EXPECT_EQ(optionsIn(section(page, "OPTIONS")), inHelp) << "OPTIONS of kaldo.1 against kaldo --help:\n" << help;
    std::set<std::string> inSynopsis = optionsIn(section(page, "SYNOPSIS"));
    inSynopsis.insert("-h");  // named under OPTIONS only
    EXPECT_EQ(inSynopsis, inHelp) << "SYNOPSIS of kaldo.1 against kaldo --help:\n" << help;
    // Nothing anywhere in the page names an option the program does not have.
    for (const std::string& option : optionsIn(section(page, "DESCRIPTION") + section(page, "FILES") +
                                               section(page, "ENVIRONMENT") + section(page, "EXIT STATUS") +
                                               section(page, "EXAMPLES") + section(page, "KEYS")))
        EXPECT_TRUE(inHelp.count(option)) << option << " is in kaldo.1 but not in kaldo --help";
}

// Every key of the README's table of keys has its entry under KEYS or EDITOR KEYS ("Home / End"
// as one entry).
TEST(ManualPage, NamesTheKeysOfTheReadme) {
    const std::string readme = readFile(std::string(KALDO_SOURCE_DIR) + "/README.md");
    const std::size_t table = readme.find("| key | what it does |");
    ASSERT_NE(table, std::string::npos) << "the README has no table of keys";
    std::set<std::string> keys;
    std::istringstream lines(readme.substr(table));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // |---|---|
    while (std::getline(lines, line) && line.rfind("| ", 0) == 0) keys.insert(line.substr(2, line.find(" |") - 2));
    ASSERT_GE(keys.size(), 12u);
    // The page's key entries: the line after each ".TP" (".B F1", ".BR Home \" / \" End").
    std::string entries;
    const std::string page = section(readFile(kPage), "KEYS") + section(readFile(kPage), "EDITOR KEYS");
    std::istringstream pageLines(page);
    for (std::string previous; std::getline(pageLines, line); previous = line) {
        if (previous != ".TP") continue;
        std::string entry = line.substr(line.find(' ') + 1);
        std::string plain;
        for (const char ch : entry)
            if (ch != '"' && !(ch == ' ' && !plain.empty() && plain.back() == ' ')) plain += ch;
        entries += "[" + plain + "]";
    }
    for (const std::string& key : keys)
        EXPECT_NE(entries.find("[" + key + "]"), std::string::npos) << key << " is not under KEYS or EDITOR KEYS in kaldo.1: " << entries;
}

TEST(ManualPage, IsCleanTroffWithEverySection) {
    const std::string page = readFile(kPage);
    for (const char* name : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "EDITOR KEYS", "FILES",
                             "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"})
        EXPECT_FALSE(section(page, name).empty()) << "no section " << name;
    EXPECT_NE(section(page, "ENVIRONMENT").find("KALDO_HOME"), std::string::npos);
    if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is missing";
    int code = -1;
    const std::string warnings = run("groff -man -Tutf8 -ww -z '" + kPage + "' 2>&1", code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(warnings, "");
}

}  // namespace
