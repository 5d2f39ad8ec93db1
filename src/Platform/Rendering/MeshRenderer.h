#pragma once

#include "Platform/Rendering/Renderer.h"

/// The renderer of a node's mesh.
class MeshRenderer : public Renderer {};
