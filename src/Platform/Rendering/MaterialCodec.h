#pragma once

#include "Platform/Rendering/Material.h"
#include "Platform/Serialization/ValueCodec.h"

#include <memory>

/// A material field in a scene: the name of one of the document's materials, or null.
template <>
struct CodecOf<std::shared_ptr<Material>> {
    static const ValueCodec& Get();
};
