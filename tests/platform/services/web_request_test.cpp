// Blocking web download against a tiny server on 127.0.0.1 run by the test.
#include "platform/services/http/web_request.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/log.h"
#include "platform/services/settings/settings.h"
#include "support/local_server.h"

namespace ew {
namespace {

using test::LocalServer;

// These tests make real blocking requests and check how the outcome is split over the WebResponse
// fields. An HTTP error keeps the server's status and body and adds an error text, while a request
// that gets no answer has status 0 and only the error to explain it. Failures are also expected in
// the log as warnings.
TEST(WebRequest, AnswersFromALocalServer) {
    LogCapture log;
    LocalServer server;
    server.routes["/getconfig/pubvendors"] = {200, R"({"is_request_in_eea_or_unknown": false})"};
    server.routes["/moved"] = {500, "broken"};
    server.Start();

    struct Case {
        std::string path;
        bool ok;
        long status;
        std::string body;
        std::string error;
    };
    // No route is registered for /missing, so its 404 and body come from the local server's own
    // fallback.
    for (const Case& c :
         {Case{"/getconfig/pubvendors", true, 200, R"({"is_request_in_eea_or_unknown": false})", ""},
          Case{"/missing", false, 404, "not here", "HTTP 404"},
          Case{"/moved", false, 500, "broken", "HTTP 500"}}) {
        SCOPED_TRACE(c.path);
        WebResponse r = WebRequest::Get(server.Url(c.path), 2.0f);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, c.error);
    }
    // One warning for each of the two failing paths, none for the 200.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(WebRequest, ClosedPortFailsWithAnError) {
    LogCapture log;
    // Declared outside the block because the number has to outlive the server that held it.
    int port;
    {
        LocalServer gone;  // bound and closed again: nothing listens there now
        port = gone.port;
    }
    WebResponse r = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/", 2.0f);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Web request to"));
}

TEST(WebRequest, SilentServerTimesOutAtTheSettingsLimit) {
    LogCapture log;
    Settings s;
    s.httpTimeout = 0.3f;
    // Get is called below without a time-out, so the shared settings must hold 0.3 seconds before
    // the request starts.
    Settings::Set(s);
    LocalServer server;
    server.Start();
    WebResponse r = WebRequest::Get(server.Url("/silent"));  // time-out from the settings
    // No fixture restores the defaults here, so the test does it itself.
    Settings::Set(Settings{});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_NE(r.error.find("imed out"), std::string::npos) << r.error;
}

TEST(WebRequest, OnlyWebProtocolsAreFetched) {
    LogCapture log;
    WebResponse r = WebRequest::Get("file:///etc/hostname", 1.0f);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
}

}  // namespace
}  // namespace ew
