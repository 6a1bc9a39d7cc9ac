#include "register/RegisterUrl.h"

#include <gtest/gtest.h>

namespace zr::reg {
namespace {

using platform::SqlEngine;

TEST(RegisterUrl, RefusedAddressesSayWhy) {
    struct Case {
        const char* url;
        const char* why;
    };
    const Case cases[] = {
        {"", "use sqlite:PATH"},
        {"cards.sqlite", "use sqlite:PATH"},
        {"mysql://zr@host/cards", "use sqlite:PATH"},
        {"sqlite:", "file path is missing"},
        {"postgresql://zr:secret@host/cards", "no password"},
        {"postgresql://zr@host", "database name is missing"},
        {"postgresql://zr@host/", "database name is empty"},
        {"postgresql://zr@host/cards?sslmode=disable", "database name is empty or has"},
        {"postgresql://zr@:5432/cards", "host is empty"},
        {"postgresql://zr@host:0/cards", "port must be"},
        {"postgresql://zr@host:65536/cards", "port must be"},
        {"postgresql://zr@host:54x/cards", "port must be"},
        {"postgresql://zr@host:/cards", "port must be"},
        {"postgresql://zr@[::1/cards", "closing ']'"},
        {"postgresql://zr@[::1]x/cards", "only ':PORT'"},
        {"postgresql://@host/cards", "user name is empty"},
        {"postgresql://z r@host/cards", "user name is empty or has"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parsed = parseRegisterUrl(c.url);
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().message.find(c.why), std::string::npos) << parsed.error().message;
        EXPECT_NE(parsed.error().message.find(c.url), std::string::npos);
    }
    const std::string withNul("sqlite:a\0b", 10);
    EXPECT_FALSE(parseRegisterUrl(withNul).ok());
}

} // namespace
} // namespace zr::reg
