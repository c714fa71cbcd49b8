// Draws a mesh at its object's pose, tinted, optionally with a soft round shadow on the ground
// beneath it (the neighbours' cute blob shadows). A ground shadow renderer draws its mesh as a
// shadow lying on the ground instead: the props' soft shadows, made once with the town.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    // Shared: a crowd of neighbours draws the same few meshes.
    std::shared_ptr<const Mesh> mesh;
    // Drawn instead at the coarser levels of a LodGroup above it; none keeps mesh.
    std::shared_ptr<const Mesh> coarseMesh;
    glm::vec4 color{1.0f};  // multiplies the vertex colours
    bool castsBlobShadow = false;
    float blobRadius = 0.5f;    // world units
    float blobOpacity = 0.35f;  // darkness at the centre
    float blobLift = 0.02f;     // above the object's origin, so it never fights the ground
    // The mesh is a shadow: drawn after the solid meshes, darkening what lies under it by each
    // vertex's alpha (times the tint's), never hiding anything behind it.
    bool groundShadow = false;

    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> m) : mesh(std::move(m)) {}
    MeshRenderer(const MeshRenderer& other) = default;
};

}  // namespace engine
