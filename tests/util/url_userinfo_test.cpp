#include <gtest/gtest.h>

#include "util/url_userinfo.hpp"

namespace brimlet {
namespace {

TEST(UrlUserinfo, ThePasswordIsFoundAsTypedAndLeftOutWithItsColonKept) {
    struct Case {
        const char* url;
        const char* password;
        const char* without;
        bool left_out;
    };
    const Case cases[] = {
        {"https://ann:s3cret@api.test/x?a=1", "s3cret", "https://ann:@api.test/x?a=1", false},
        {"ws://ann:p@ss:w@127.0.0.1:9/", "p@ss:w", "ws://ann:@127.0.0.1:9/", false},  // the last "@" ends it
        {"https://ann:@api.test/", "", "https://ann:@api.test/", true},
        {"https://ann@api.test/", "", "https://ann@api.test/", false},                  // a user, no password
        {"https://api.test/a@b:c", "", "https://api.test/a@b:c", false},                // "@" after the host
        {"https://api.test:8443/", "", "https://api.test:8443/", false},                // a port is no password
        {"https://{{user}}:{{pass}}@{{host}}/", "{{pass}}", "https://{{user}}:@{{host}}/", false},
        {"api.test/x", "", "api.test/x", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(url_password(c.url), c.password) << c.url;
        EXPECT_EQ(without_url_password(c.url), c.without) << c.url;
        EXPECT_EQ(url_password_left_out(c.url), c.left_out) << c.url;
    }
    EXPECT_EQ(with_url_password("https://ann:@api.test/", "back"), "https://ann:back@api.test/");
    EXPECT_EQ(with_url_password("https://ann@api.test/", "back"), "https://ann@api.test/");
}

}  // namespace
}  // namespace brimlet
