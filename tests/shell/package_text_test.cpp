// What the package says of itself: the README's package section names every package the Debian
// package depends on, and the package's descriptions (the Debian one and the software centre's)
// name what the program does beyond the classic screens.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readSource(const std::string& name) {
    std::ifstream in(std::string(KALDO_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text from the line `head` to the next line that starts with `next`.
std::string between(const std::string& text, const std::string& head, const std::string& next) {
    const std::size_t start = text.find(head);
    if (start == std::string::npos) return {};
    const std::size_t end = text.find(next, start + head.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(PackageText, TheReadmeNamesEveryPackageTheDebianPackageDependsOn) {
    const std::string cmake = readSource("CMakeLists.txt");
    const std::string readme = between(readSource("README.md"), "\n### A Debian package\n", "\n## ");
    ASSERT_FALSE(readme.empty());
    std::vector<std::string> packages;
    static const std::regex depends(R"(set\(CPACK_DEBIAN_PACKAGE_DEPENDS "([^"]*)\"\))");
    static const std::regex package(R"((^|[ ,])([a-z0-9][a-z0-9.+-]+) \()");
    for (auto it = std::sregex_iterator(cmake.begin(), cmake.end(), depends); it != std::sregex_iterator(); ++it) {
        const std::string list = (*it)[1];
        for (auto p = std::sregex_iterator(list.begin(), list.end(), package); p != std::sregex_iterator(); ++p)
            packages.push_back((*p)[2]);
    }
    ASSERT_GE(packages.size(), 2u) << "CPACK_DEBIAN_PACKAGE_DEPENDS not found in CMakeLists.txt";
    for (const std::string& name : packages)
        EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name << " is not named in the README";
}

TEST(PackageText, TheDescriptionsNameTheThreeDScreenAndThePrintFiles) {
    const std::string head = "set(CPACK_PACKAGE_DESCRIPTION \"";
    const std::string found = between(readSource("CMakeLists.txt"), head, "\")");
    ASSERT_GT(found.size(), head.size()) << "CPACK_PACKAGE_DESCRIPTION not found in CMakeLists.txt";
    const std::string debian = found.substr(head.size());
    const std::string metainfo =
        between(readSource("packaging/io.github.kaldo.kaldo.metainfo.xml"), "<description>", "</description>");
    ASSERT_FALSE(metainfo.empty());
    for (const std::string* text : {&debian, &metainfo})
        for (const char* what : {"3D screen", "STL", "3MF", "OBJ", "PNG", "3D printing", "building steps"})
            EXPECT_NE(text->find(what), std::string::npos) << what << " is not in\n" << *text;
    // Debian's extended description: lines of at most 79 characters.
    std::istringstream lines(debian);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
