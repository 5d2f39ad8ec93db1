/*
 * Registers the two renderer types for scenes, with the mesh renderer naming Renderer as its base.
 */
#include "Platform/Rendering/MeshRenderer.h"

#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Serialization/TypeRegistry.h"

void RegisterRenderer(TypeRegistry& registry) {
    registry.Register<Renderer>("Renderer")
        .Describe("Draws its node with a material.")
        .Fields(VONTRA_FIELDS(material))
        .Property("materialName", &Renderer::MaterialNameText);
}

void RegisterMeshRenderer(TypeRegistry& registry) {
    // Only the base is named; no field of its own is listed.
    registry.Register<MeshRenderer>("MeshRenderer")
        .Describe("The renderer of a node's mesh.")
        .Base<Renderer>();
}
