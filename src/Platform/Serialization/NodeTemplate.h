#pragma once

#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"

#include <memory>
#include <string>

class Node;
struct TemplateData;

/// A stored node tree (from a scene's "templates", a template file or inline in a field).
/// Instantiating builds fresh nodes and components from the description, so references inside
/// the template resolve to the new copy.
class NodeTemplate {
public:
    NodeTemplate() = default;
    explicit NodeTemplate(std::shared_ptr<const TemplateData> data) : _data(std::move(data)) {}

    bool IsValid() const { return static_cast<bool>(_data); }
    explicit operator bool() const { return IsValid(); }
    /// The name it was stored under, or the root node's name.
    const std::string& name() const;
    const std::shared_ptr<const TemplateData>& data() const { return _data; }

private:
    std::shared_ptr<const TemplateData> _data;
};

/// Builds a copy of the template under `parent` (a root of the active scene when null); the new
/// components get Awake and OnEnable when the parent is live and active. Null, with the error
/// logged, when the template can't be built.
Node* Instantiate(const NodeTemplate& nodeTemplate, Node* parent = nullptr);
/// As above, placed at a world position and rotation.
Node* Instantiate(const NodeTemplate& nodeTemplate, Vector3 position, Quaternion rotation, Node* parent = nullptr);

/// Templates stored as files: "<project>/resources/<name>.json". Null template when none.
namespace Resources {
NodeTemplate LoadTemplate(const std::string& name);
}
