#pragma once
// A scene or template file, read and parsed (safe off the main thread) and not yet built.
//
// The file format (JSON):
//   { "format": "eightway-scene", "version": 1,
//     "objects": [
//       { "id": 1, "name": "Bus", "tag": "Player", "layer": 0, "active": true, "parent": 0,
//         "transform": { "position": [x, y, z], "rotation": [x, y, z, w] or {"euler": [x, y, z]},
//                        "scale": [x, y, z] },
//         "components": [ { "type": "FuelSystem", "fields": { "kapasitas": 150, ... } } ] } ] }
// Objects are listed parents first; children keep the order of the list. Omitted keys take
// the defaults (name "GameObject", tag "Untagged", layer 0, active, root, identity pose).
// Field values: numbers, strings, booleans, [..] for vectors ([r, g, b, a] for colours),
// enum names or numbers, arrays, {field: value} for records, and references:
//   {"ref": id}                                 a game object of this file
//   {"ref": id, "component": "Type"}            a component of it ("Transform" too); "index": n
//                                               picks the n-th of that type
//   {"asset": "path"}                           a shared asset, relative to the asset root
//   {"template": "path"} (+ "component")        the root of a template file
//   null                                        no reference
// Event bindings are lists of {"target": <reference>, "method": "Name", "arg": value}, where
// arg is a bool, an int (3), a float (3.0), a string or a reference.
// Floats that are not finite are written as "Infinity", "-Infinity" and "NaN".
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ew {

// NOLINTNEXTLINE(bugprone-exception-escape): its implicit members call the json library's
class SceneDocument {
public:
    std::string file;     // for messages: the asset path or file name
    nlohmann::json json;  // the whole file; "objects" is an array
    // Template files this one refers to, parsed ahead by the loader (path → document), and
    // why those that could not be used failed (path → message).
    std::unordered_map<std::string, std::shared_ptr<const SceneDocument>> templates;
    std::unordered_map<std::string, std::string> templateErrors;

    // Null when the text is not a scene file (nothing of it may then enter the world), with a
    // message naming the file and the parser's position: put in `error` when given, else logged.
    static std::shared_ptr<SceneDocument> Parse(std::string_view text, std::string file,
                                                std::string* error = nullptr);
    static std::shared_ptr<SceneDocument> ReadFile(const std::string& fullPath, std::string file,
                                                   std::string* error = nullptr);

    size_t ObjectCount() const;
    // Every "template" path named anywhere in the file.
    std::vector<std::string> TemplatePaths() const;
    // Reads and parses the templates this file names, and theirs, except those in `known`.
    void ParseTemplates(const std::vector<std::string>& known);
};

}  // namespace ew
