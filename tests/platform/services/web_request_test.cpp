// Blocking web download against a tiny server on 127.0.0.1 run by the test.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/http/web_request.h"
#include "platform/services/settings/settings.h"

namespace ew {
namespace {

// Answers GET <path> from a table; unknown paths get 404; "/silent" is read and never answered.
class LocalServer {
public:
    std::map<std::string, std::pair<int, std::string>> routes;
    int port = 0;

    LocalServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    void Start() {
        thread_ = std::thread([this] { Run(); });
    }
    ~LocalServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    bool WaitReadable(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (poll(&p, 1, 20) > 0) return true;
        return false;
    }
    void Run() {
        while (WaitReadable(fd_)) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[1024];
            while (req.find("\r\n\r\n") == std::string::npos && WaitReadable(c)) {
                ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            std::string path = req.substr(4, req.find(' ', 4) - 4);
            if (path == "/silent") {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else {
                auto it = routes.find(path);
                int status = it == routes.end() ? 404 : it->second.first;
                std::string body = it == routes.end() ? "not here" : it->second.second;
                std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
                std::string all = head + body;
                (void)!write(c, all.data(), all.size());
            }
            close(c);
        }
    }
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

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
    for (const Case& c : {Case{"/getconfig/pubvendors", true, 200, R"({"is_request_in_eea_or_unknown": false})", ""},
                          Case{"/missing", false, 404, "not here", "HTTP 404"},
                          Case{"/moved", false, 500, "broken", "HTTP 500"}}) {
        SCOPED_TRACE(c.path);
        WebResponse r = WebRequest::Get(server.Url(c.path), 2.0f);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, c.error);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(WebRequest, ClosedPortFailsWithAnError) {
    LogCapture log;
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
    Settings::Set(s);
    LocalServer server;
    server.Start();
    WebResponse r = WebRequest::Get(server.Url("/silent"));  // time-out from the settings
    Settings::Set(Settings{});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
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
