// The documents drawn through cairo: pages as asked, text measured, and a picture that cannot be
// drawn failing the document rather than leaving a hole in it.
#include <gtest/gtest.h>

#include <string>

#include "platform/VectorDocument.h"

namespace kaldo {
namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(VectorDocument, APdfHasThePagesDrawnAndTheTextMeasured) {
    std::string reason;
    auto document = openVectorDocument(DocumentKind::Pdf, 595.28, 841.89, reason);
    ASSERT_TRUE(document) << reason;
    const TextStyle style{.size = 10};
    EXPECT_GT(document->textWidth("Step 1 of 7", style), 30);
    EXPECT_GT(document->textWidth("Step 1 of 7, and more", style), document->textWidth("Step 1 of 7", style));
    EXPECT_GT(document->textWidth("Bold", TextStyle{.size = 20}), document->textWidth("Bold", style));
    document->text("Step 1 of 7", 36, 60, style);
    document->picture(RgbaPicture(40, 30), 36, 80, 200, 150);
    document->nextPage();
    document->rectangle(36, 36, 100, 100, 0x336699, 0.5);
    document->nextPage();
    document->dashedLine(0, 0, 100, 100, 0x000000, 0.3);
    const std::optional<std::string> bytes = document->finish(reason);
    ASSERT_TRUE(bytes) << reason;
    EXPECT_EQ(bytes->rfind("%PDF-", 0), 0u);
    EXPECT_EQ(count(*bytes, "/Type /Page\n") + count(*bytes, "/Type /Page "), 3u);
}

TEST(VectorDocument, APngIsOnePageOfItsPixelSize) {
    std::string reason;
    auto document = openVectorDocument(DocumentKind::Png, 200, 100, reason, 1.5);
    ASSERT_TRUE(document) << reason;
    const std::optional<std::string> bytes = document->finish(reason);
    ASSERT_TRUE(bytes) << reason;
    ASSERT_GT(bytes->size(), 24u);
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
    EXPECT_EQ(bytes->substr(16, 8), std::string("\0\0\1\x2c\0\0\0\x96", 8));  // 300 x 150
}

// cairo's pictures are at most 32767 pixels a side: one wider cannot be drawn, and the document
// says so when it is finished instead of coming out without it.
TEST(VectorDocument, APictureThatCannotBeDrawnFailsTheDocument) {
    for (const DocumentKind kind : {DocumentKind::Pdf, DocumentKind::Svg, DocumentKind::Png}) {
        std::string reason;
        auto document = openVectorDocument(kind, 100, 100, reason);
        ASSERT_TRUE(document) << reason;
        document->picture(RgbaPicture(40000, 1), 0, 0, 100, 1);
        EXPECT_FALSE(document->finish(reason));
        EXPECT_EQ(reason.rfind("cairo: ", 0), 0u) << reason;
    }
}

TEST(VectorDocument, APageTooLargeForAPictureIsRefusedAtOnce) {
    std::string reason;
    EXPECT_FALSE(openVectorDocument(DocumentKind::Png, 40000, 10, reason));
    EXPECT_EQ(reason.rfind("cairo: ", 0), 0u) << reason;
}

}  // namespace
}  // namespace kaldo
