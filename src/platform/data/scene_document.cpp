/*
 * Turns the text of a scene or template file into a parsed document, checking only its outer
 * shape, and reads ahead the templates it names. ReadFile fetches the text and hands it to Parse,
 * which gives back either a document or null with one message. ParseTemplates is a separate call
 * on a finished document and fills its two template maps. The entries inside "objects" are not
 * checked here.
 */
#include "platform/data/scene_document.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/data/asset.h"

namespace ew {

std::shared_ptr<SceneDocument> SceneDocument::Parse(std::string_view text, std::string file,
                                                    std::string* error) {
    // Each rejection returns through here, so a message goes to the caller or to the log, not
    // both.
    auto fail = [&](std::string msg) -> std::shared_ptr<SceneDocument> {
        if (error)
            *error = std::move(msg);
        else
            Debug::LogError("{}", msg);
        return nullptr;
    };
    auto doc = std::make_shared<SceneDocument>();
    // Set before parsing, since the messages below name doc->file and the parameter is moved from
    // here on.
    doc->file = std::move(file);
    try {
        doc->json = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.what() carries the line and column; byte is the offset into the file.
        return fail(fmt::format("{}: malformed JSON (byte {}): {}; nothing of it was loaded", doc->file,
                                e.byte, e.what()));
    } catch (const nlohmann::json::exception& e) {
        // A number beyond the range of a double (1e400) and the like.
        return fail(fmt::format("{}: unreadable JSON: {}; nothing of it was loaded", doc->file, e.what()));
    }
    if (!doc->json.is_object())
        return fail(
            fmt::format("{}: a scene file must be a JSON object; nothing of it was loaded", doc->file));
    auto it = doc->json.find("objects");
    if (it == doc->json.end() || !it->is_array())
        return fail(
            fmt::format("{}: the scene file has no \"objects\" list; nothing of it was loaded", doc->file));
    // A file without a version is accepted; 2, 1.0 and "1" are refused.
    if (auto v = doc->json.find("version");
        v != doc->json.end() && (!v->is_number_integer() || v->get<int>() > 1))
        return fail(fmt::format("{}: unsupported scene file version {}; nothing of it was loaded", doc->file,
                                v->dump()));
    return doc;
}

// fullPath is what gets opened; file is the name kept for messages.
std::shared_ptr<SceneDocument> SceneDocument::ReadFile(const std::string& fullPath, std::string file,
                                                       std::string* error) {
    auto text = ReadFileText(fullPath);
    if (!text) {
        std::string msg = fmt::format("{}: cannot read the file {}", file, fullPath);
        if (error)
            *error = std::move(msg);
        else
            Debug::LogError("{}", msg);
        return nullptr;
    }
    return Parse(*text, std::move(file), error);
}

size_t SceneDocument::ObjectCount() const {
    auto it = json.find("objects");
    return it != json.end() && it->is_array() ? it->size() : 0;
}

namespace {
// Walks the whole tree depth first, adding each path once, in the order met.
void CollectTemplates(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        if (auto t = j.find("template"); t != j.end() && t->is_string()) {
            const std::string& p = t->get_ref<const std::string&>();
            if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
        }
        for (auto& [k, v] : j.items())
            if (v.is_structured()) CollectTemplates(v, out);
    } else if (j.is_array()) {
        for (auto& v : j)
            if (v.is_structured()) CollectTemplates(v, out);
    }
}
}  // namespace

std::vector<std::string> SceneDocument::TemplatePaths() const {
    std::vector<std::string> out;
    CollectTemplates(json, out);
    return out;
}

// Works through a growing queue: if this file names B, and B names C and B again, the queue goes
// from [B] to [B, C]. No path is queued twice, so templates that name each other still end.
void SceneDocument::ParseTemplates(const std::vector<std::string>& known) {
    std::vector<std::string> queue = TemplatePaths();
    for (size_t i = 0; i < queue.size(); ++i) {
        // A copy, because push_back below may move the queue's strings.
        const std::string path = queue[i];
        if (templates.count(path) || templateErrors.count(path) ||
            std::find(known.begin(), known.end(), path) != known.end())
            continue;
        std::string why;
        // Passing why keeps a failure out of the log; it is stored by path instead.
        std::shared_ptr<SceneDocument> t = ReadFile(Assets::FullPath(path), path, &why);
        if (!t) {
            templateErrors[path] = std::move(why);
            continue;
        }
        // Nested templates land in this document's map too, not in that of the template naming
        // them.
        templates[path] = t;
        for (std::string& p : t->TemplatePaths())
            if (std::find(queue.begin(), queue.end(), p) == queue.end()) queue.push_back(std::move(p));
    }
}

}  // namespace ew
