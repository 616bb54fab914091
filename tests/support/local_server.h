/*
 * Serves canned replies over loopback from one background thread, one connection at a time. The
 * constructor binds and listens, so the port and URLs are known before Start launches the loop
 * that accepts, reads a request, looks up its path and replies. A shared stop flag, checked
 * between short waits, lets the destructor end that loop.
 */
#pragma once
// A tiny http server on 127.0.0.1 for tests of the blocking web download and its users.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace ew::test {

// Answers GET <path> from a table; unknown paths get 404; "/silent" is read and never answered.
class LocalServer {
public:
    // Path to status and body. The server thread reads this without a lock, so fill it before
    // Start.
    std::map<std::string, std::pair<int, std::string>> routes;
    int port = 0;

    LocalServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A port of 0 makes the test's first request fail, naming the server.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0) return;
        socklen_t len = sizeof a;
        // The zeroed address asked the system for a free port; this reads back which one it chose.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    void Start() {
        thread_ = std::thread([this] { Run(); });
    }
    ~LocalServer() {
        stop_ = true;
        // Join before closing, since the thread still polls and accepts on this socket.
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    // Returns false only once stopping; the 20 ms timeout bounds how long a quiet socket delays
    // that.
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
            // For "GET /a HTTP/1.1" the second space is at 6, so two characters from 4 give "/a".
            std::string path = req.substr(4, req.find(' ', 4) - 4);
            if (path == "/silent") {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else {
                auto it = routes.find(path);
                int status = it == routes.end() ? 404 : it->second.first;
                std::string body = it == routes.end() ? "not here" : it->second.second;
                std::string head = "HTTP/1.1 " + std::to_string(status) +
                                   " X\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\nConnection: close\r\n\r\n";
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

}  // namespace ew::test
