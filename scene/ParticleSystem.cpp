/*
 * Simulates a burst of particles and draws each one as a triangle of the object's first model
 * component. The constructor copies the model's triangles as shapes; Orient places and turns the
 * system, a spawn call fills the particles, and Update moves them and writes the living ones back
 * into the model. The active member ties these steps together: spawning and Orient set it, Hide
 * clears it and Update works it out again from the remaining lives.
 */
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "app/core/AppContext.h"
#include "geometry/MathUtil.h"
#include "geometry/RandomStream.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

constexpr float kGravity = 32.0f;
constexpr int kFirstExplosion = 60;
constexpr int kLastExplosion = 65;

// The three vertex indices of polygon k of a record, when it has them and they
// lie inside the record's vertices.
const int16_t* TriangleOf(const ComponentRecord& record, int k) {
    if (k >= static_cast<int>(record.polygons.size())) return nullptr;
    const ModelPolygon& p = record.polygons[k];
    if (p.vertexCount < 3 || p.firstIndex + 3 > record.indices.size()) return nullptr;
    const int16_t* idx = record.VertexIndices(p);
    for (int j = 0; j < 3; ++j) {
        if (idx[j] < 0 || idx[j] >= static_cast<int>(record.vertices.size())) return nullptr;
    }
    return idx;
}

// The first six draws of a particle; the caller supplies its upward throw.
void InitParticleCommon(Particle& p, float spread) {
    // Draws run x, z, y, spin, variant, frame; another order would give other particles from the
    // same random stream.
    p.position = {};
    p.velocity.x = RandomSigned() * spread;
    p.velocity.z = RandomSigned() * spread;
}

void InitParticleTail(Particle& p) {
    p.spin = static_cast<float>(TruncateToInt(RandomUnit() * 100.0f + 0.5f));
    p.variant = static_cast<float>(RandomIntInRange(0, 4));
    p.frame = static_cast<float>(RandomIntInRange(0, ParticleSystem::kFrameCount - 1));
}

}  // namespace

void InitParticle(Particle& p, float spread, float speed) {
    InitParticleCommon(p, spread);
    p.velocity.y = RandomUnit() * speed;
    // A throw at v straight against a gravity of 32 returns after v / 16, so 32 lives for 2.
    p.life = p.initialLife = p.velocity.y * 0.0625f;
    InitParticleTail(p);
}

void InitParticleFlat(Particle& p, float spread, float speed) {
    InitParticleCommon(p, spread);
    p.velocity.y = RandomSigned() * speed;
    // Half the life of the other kind for the same speed: 32 lives for 1. The absolute value is
    // needed because this throw may be negative.
    p.life = p.initialLife = std::fabs(p.velocity.y) * 0.03125f;
    InitParticleTail(p);
}

ParticleSystem::ParticleSystem(int id, ObjectDef* def) : EngineObject(id, def) {
    const ComponentRecord* record = componentCount > 0 ? components[0].record : nullptr;
    if (!record) return;
    for (int k = 0; k < kParticleCount; ++k) {
        const int16_t* idx = TriangleOf(*record, k);
        if (!idx) continue;
        // A copy is needed because ApplyToModel overwrites these same vertices.
        for (int j = 0; j < 3; ++j) shapes[k][j] = record->vertices[idx[j]];
    }
}

void ParticleSystem::Hide() {
    flags |= kFlagOutOfPlay;
    active = 0;
}

void ParticleSystem::Orient(const Vec3& position, const Vec3& direction) {
    motion->position = position;
    orientation.Reset();
    orientation.SetTranslation(0.0f, 0.0f, 0.0f);
    UpdateTransformAtLod();

    Vec3 n;
    if (!NormalizedCopy(&direction, &n)) n = {1.0f, 1.0f, 1.0f};
    const float e =
        std::fabs(1.0f - n.x) < 0.001f && std::fabs(n.y) < 0.001f && std::fabs(n.z) < 0.001f ? 1.0f : 0.0f;
    // This is (1, e, 0) crossed with n. With e = 0 that product vanishes for n along +x, so there
    // e = 1 tilts the helper axis. For n = (0, 0, 1), u is (0, -1, 0).
    Vec3 u{e * n.z, -n.z, n.y - e * n.x};
    NormalizeVector(&u);
    // A horizontal direction leaves u.y at 0, and the rotation stays the identity.
    if (u.y != 0.0f) {
        Vec3 w;
        CrossProduct(&u, &n, &w);
        NormalizeVector(&w);
        float* m = orientation.matrix;
        const Vec3 columns[3] = {w, u, n};
        for (int c = 0; c < 3; ++c) {
            m[0 * 4 + c] = columns[c].x;
            m[1 * 4 + c] = columns[c].y;
            m[2 * 4 + c] = columns[c].z;
        }
        // The matrix was written directly, so the identity mark and the change note must be
        // brought up to date by hand.
        orientation.identity = false;
        orientation.NoteWritten();
    }
    motion->previousPosition = position;
    motion->position = position;
    UpdateTransformAtLod();
    active = 1;
}

template <typename Init>
void ParticleSystem::SpawnWith(float spread, float speed, Init init) {
    count = kParticleCount;
    spread = std::min(spread, kSpawnLimit);
    speed = std::min(speed, kSpawnLimit);
    for (Particle& p : particles) init(p, spread, speed);
    flags &= ~kFlagOutOfPlay;
    active = 1;
}

void ParticleSystem::Spawn(float spread, float speed) {
    SpawnWith(spread, speed, InitParticle);
}

void ParticleSystem::SpawnFlat(float spread, float speed) {
    SpawnWith(spread, speed, InitParticleFlat);
}

void ParticleSystem::Update(float dt) {
    // The world's down in the system's own frame.
    const float* m = worldTransform.GetMatrix();
    // Elements 8 to 10 are the world z axis seen from the system; an identity matrix gives (0, 0,
    // -32).
    const Vec3 g{-kGravity * m[8], -kGravity * m[9], -kGravity * m[10]};
    active = 0;
    for (int i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.life > 0.0f) {
            // Velocity moves first and position uses the new value: from rest with g.y = -32 and
            // dt = 0.5, velocity is -16 and position -8.
            p.velocity = {p.velocity.x + g.x * dt, p.velocity.y + g.y * dt, p.velocity.z + g.z * dt};
            p.position = {p.position.x + p.velocity.x * dt, p.position.y + p.velocity.y * dt,
                          p.position.z + p.velocity.z * dt};
            p.frame += p.spin * dt;
            // Subtracting 20 would never bring an overflowed frame back.
            if (!(p.frame < 1.0e6f)) p.frame = std::isfinite(p.frame) ? std::fmod(p.frame, 20.0f) : 0.0f;
            while (p.frame >= kFrameCount) p.frame -= kFrameCount;
            p.life -= dt;
            if (p.life < 0.0f) p.life = 0.0f;
        }
        if (p.life > 0.0f) active = 1;
    }
    // Batch mode keeps the simulation but leaves the model untouched.
    if (!IsBatchMode()) ApplyToModel();
}

void ParticleSystem::ApplyToModel() {
    ComponentRecord* record = componentCount > 0 ? components[0].record : nullptr;
    if (!record) return;
    for (int i = 0; i < count; ++i) {
        const Particle& p = particles[i];
        // Life above 0 also keeps the division by initialLife away from zero.
        if (!(p.life > 0.0f)) continue;
        const int16_t* idx = TriangleOf(*record, i);
        // With 20 frames, variant 2 and frame 7.6 select shape 47.
        const int shape = TruncateToInt(p.variant) * kFrameCount + TruncateToInt(p.frame);
        if (!idx || shape < 0 || shape >= kParticleCount) continue;
        // Triangles shrink as they age: 0.5 left of 2 gives a quarter of the size.
        const float f = p.life / p.initialLife;
        for (int j = 0; j < 3; ++j) {
            const Vec3& s = shapes[shape][j];
            record->vertices[idx[j]] = {p.position.x + f * s.x, p.position.y + f * s.y,
                                        p.position.z + f * s.z};
        }
    }
}

// Returns how many explosion objects exist up to the first gap, not how many were stopped.
int StopRunningExplosions(Sceneman& scene) {
    int n = 0;
    for (int id = kFirstExplosion; id <= kLastExplosion; ++id) {
        EngineObject* object = scene.GetObject(id);
        if (!object) break;
        ++n;
        auto* explosion = dynamic_cast<ParticleSystem*>(object);
        if (explosion && explosion->IsActive()) explosion->Hide();
    }
    return n;
}

// The search begins at 61, so object 60 is never handed out. A null means that all are busy or
// that one is missing or of another type.
ParticleSystem* FindIdleExplosion(const Sceneman& scene) {
    for (int id = kFirstExplosion + 1; id <= kLastExplosion; ++id) {
        auto* explosion = dynamic_cast<ParticleSystem*>(scene.GetObject(id));
        if (!explosion) return nullptr;
        if (!explosion->IsActive()) return explosion;
    }
    return nullptr;
}
