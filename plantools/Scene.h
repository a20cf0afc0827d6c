#pragma once
// Object types with their message names, and the objects of a scene: what the
// 1999 rules need to number messages per object type.
#include <cstdint>
#include <string>
#include <vector>

namespace ortex::cc {

struct CollisionObject {
    std::string name;
    int16_t id = 0;
};

struct SceneType {
    std::string name;
    std::vector<std::string> plan_names;
    // The message at position j has the number j + 4.
    std::vector<std::string> message_names;
};

struct SceneObject {
    std::string name;
    int16_t type = 0;
    std::vector<CollisionObject> collision_objects;
};

struct Scene {
    std::vector<SceneType> types;
    std::vector<SceneObject> objects;

    // The first object whose type lists the plan (any letter case), or -1.
    int32_t object_for_plan(const std::string& name) const;
};

}  // namespace ortex::cc
