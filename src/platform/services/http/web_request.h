#pragma once
// Blocking download of a text over http or https (libcurl). TLS peers are verified; the
// time-out covers the whole request and comes from the settings unless given. Redirects are
// followed (at most 5), within http and https only.
#include <string>

namespace ew {

struct WebResponse {
    bool ok = false;    // a 2xx answer arrived whole
    long status = 0;    // http status, 0 when none arrived
    std::string body;   // the answer text (also for error statuses)
    std::string error;  // what went wrong, empty when ok
};

class WebRequest {
public:
    // timeoutSeconds <= 0: Settings::Get().httpTimeout.
    static WebResponse Get(const std::string& url, float timeoutSeconds = 0.0f);
};

}  // namespace ew
