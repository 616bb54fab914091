/*
 * Runs one GET to completion on the calling thread with a curl handle of its own, collecting the
 * body through Append. Transport failures and statuses outside 2xx both end as a filled `error`,
 * `ok` left false and one warning, so callers need to test only `ok`.
 */
#include "platform/services/http/web_request.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/core/log.h"
#include "platform/services/settings/settings.h"

namespace ew {

namespace {

size_t Append(char* data, size_t size, size_t count, void* user) {
    // curl delivers the body in pieces, so each is appended; returning any other count than the
    // one received would abort the transfer.
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

WebResponse WebRequest::Get(const std::string& url, float timeoutSeconds) {
    static std::once_flag once;
    // Global set-up must precede the first handle; call_once makes simultaneous first callers wait
    // for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (timeoutSeconds <= 0) timeoutSeconds = Settings::Get().httpTimeout;

    WebResponse r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "the http client could not start";
        Debug::LogError("Web request to {} failed: {}", url, r.error);
        return r;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    // Adding 0.5 before truncation rounds to the nearest millisecond: 2.5 s becomes 2500.
    const long timeoutMs = static_cast<long>(timeoutSeconds * 1000.0f + 0.5f);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM, safe beside other threads
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // libcurl copies string options, so this temporary may die right after the call.
    curl_easy_setopt(curl, CURLOPT_USERAGENT, (Settings::Get().productName + "/0.1").c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);

    if (code != CURLE_OK) {
        // curl does not fill the buffer for every failure; the generic text for the code stands in
        // then.
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
        r.body.clear();  // a cut-off answer is not an answer
    } else if (r.status < 200 || r.status >= 300) {
        // The body is kept here, since an error page may explain the status.
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    if (!r.ok) Debug::LogWarning("Web request to {} failed: {}", url, r.error);
    return r;
}

}  // namespace ew
