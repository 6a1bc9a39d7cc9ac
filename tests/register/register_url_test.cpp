#include "register/RegisterUrl.h"

#include <gtest/gtest.h>

namespace zr::reg {
namespace {

using platform::SqlEngine;

TEST(RegisterUrl, AcceptedAddresses) {
    struct Case {
        const char* url;
        SqlEngine engine;
        const char* path;
        const char* user;
        const char* host;
        int port;
        const char* name;
        const char* described;
    };
    const Case cases[] = {
        {"sqlite:/var/lib/zr/cards.sqlite", SqlEngine::Sqlite, "/var/lib/zr/cards.sqlite", "", "",
         5432, "", "/var/lib/zr/cards.sqlite"},
        {"sqlite:cards, 2026.sqlite", SqlEngine::Sqlite, "cards, 2026.sqlite", "", "", 5432, "",
         "cards, 2026.sqlite"},
        {"postgresql://zr@db.site.lan/cards", SqlEngine::Postgres, "", "zr", "db.site.lan", 5432,
         "cards", "postgresql://zr@db.site.lan:5432/cards"},
        {"postgresql://zr_station@10.0.0.5:6543/site-1", SqlEngine::Postgres, "", "zr_station",
         "10.0.0.5", 6543, "site-1", "postgresql://zr_station@10.0.0.5:6543/site-1"},
        {"postgresql://zr@[::1]:5433/cards", SqlEngine::Postgres, "", "zr", "::1", 5433, "cards",
         "postgresql://zr@[::1]:5433/cards"},
        {"postgresql://localhost/cards", SqlEngine::Postgres, "", "", "localhost", 5432, "cards",
         "postgresql://localhost:5432/cards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parsed = parseRegisterUrl(c.url);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        const platform::DatabaseAddress& address = parsed.value();
        EXPECT_EQ(address.engine, c.engine);
        EXPECT_EQ(address.path, c.path);
        EXPECT_EQ(address.user, c.user);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.name, c.name);
        EXPECT_EQ(describeAddress(address), c.described);
    }
}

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
