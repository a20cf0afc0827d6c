#pragma once
#include "scene/EngineObject.h"

class Sceneman;

// One piece of debris, in the system's own frame.
struct Particle {
    Vec3 velocity;  // units per second
    Vec3 position;
    float spin = 0.0f;  // frames per second
    float life = 0.0f;  // seconds left; 0 is dead
    float initialLife = 0.0f;
    float frame = 0.0f;  // 0 <= frame < 20
    float variant = 0.0f;
};

// Every random value comes from the shared stream, six draws a particle in a
// fixed order; the flat variant throws the debris up and down alike.
void InitParticle(Particle& p, float spread, float speed);
void InitParticleFlat(Particle& p, float spread, float speed);

// An explosion (ids 60-65): 100 pieces of debris drawn as the first 100
// triangles of the object's own first component, which each tick rewrites in
// place. Polygons 0..99 are five debris shapes in twenty rotation frames each.
class ParticleSystem : public EngineObject {
public:
    static constexpr int kParticleCount = 100;
    static constexpr int kFrameCount = 20;
    static constexpr float kSpawnLimit = 150.0f;

    ParticleSystem(int id, ObjectDef* def);

    void Hide();
    // Places the system and turns its z axis toward the direction.
    void Orient(const Vec3& position, const Vec3& direction);
    void Spawn(float spread, float speed);
    void SpawnFlat(float spread, float speed);
    // One step of dt seconds; outside batch runs the model follows.
    void Update(float dt);
    void ApplyToModel();

    bool IsActive() const { return active != 0; }
    int GetCount() const { return count; }
    const Particle& GetParticle(int i) const { return particles[i]; }
    Particle& GetParticle(int i) { return particles[i]; }

private:
    template <typename Init>
    void SpawnWith(float spread, float speed, Init init);

    Vec3 shapes[kParticleCount][3];
    Particle particles[kParticleCount];
    int32_t count = 0;
    int32_t active = 0;
};

// Stops and hides every running explosion (ids 60 onward, as many as exist);
// gives the number of explosion objects.
int StopRunningExplosions(Sceneman& scene);
// The first explosion from the second one on that is not running, or null.
ParticleSystem* FindIdleExplosion(const Sceneman& scene);
