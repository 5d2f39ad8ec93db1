#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"

#include <map>
#include <memory>
#include <string>

/// A scene of templates T0 … T(levels-1), each a node (with `components`, a JSON list) whose
/// `fanOut` children are built from the next: fanOut^(levels-1) nodes at the deepest level if
/// nothing stopped the expansion.
inline std::string TemplateExpansionBomb(int levels, int fanOut, const std::string& components = "[]") {
    std::string templates;
    for (int level = 0; level < levels; ++level) {
        std::string children;
        for (int i = 0; level + 1 < levels && i < fanOut; ++i)
            children += std::string(i ? ", " : "") + "{\"template\": \"T" + std::to_string(level + 1) + "\"}";
        templates += std::string(level ? ", " : "") + "\"T" + std::to_string(level) +
                     "\": {\"name\": \"N\", \"components\": " + components + ", \"children\": [" + children + "]}";
    }
    return "{\"templates\": {" + templates + "}, \"nodes\": [{\"template\": \"T0\"}]}";
}

/// Serves scene text held in memory to a host, so a test can load a scene written inline.
class InlineScenes {
public:
    explicit InlineScenes(Host& host) : _host(host) {
        _id = host.AddSceneProvider([texts = _texts](std::string_view path) -> std::optional<SceneSource> {
            auto it = texts->find(std::string(path));
            if (it == texts->end())
                return std::nullopt;
            return SceneSource{it->second, it->first, {}};
        });
    }
    ~InlineScenes() { _host.RemoveSceneProvider(_id); }

    /// Loads `text` as the scene at `path`; the error of a bad document.
    Error Load(const std::string& path, const std::string& text) {
        (*_texts)[path] = text;
        return _host.LoadSceneNow(path);
    }

private:
    Host& _host;
    std::shared_ptr<std::map<std::string, std::string>> _texts = std::make_shared<std::map<std::string, std::string>>();
    int _id = 0;
};
