#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TransformObject;

// One attach point of a collision record: the bubble follows a model component.
struct BubbleAttach {
    int16_t ownerWord = 0;  // the owning dromer's id for a scoop bubble, else 0
    int16_t component = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const TransformObject* transform = nullptr;  // filled by InitAttachPaks
};

// The sphere of a collision record: component -1 is the whole object, -2 a
// fixed world position, 0 or more a model component.
struct BubbleSphere {
    int16_t component = -1;
    float radius = -1.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One collision record of an object definition ("SetCollisionObject").
struct BubbleDef {
    BubbleDef() = default;
    BubbleDef(const BubbleDef&) = delete;
    BubbleDef& operator=(const BubbleDef&) = delete;
    ~BubbleDef();

    // While parsing, the bubble-type index; afterwards the collision-object id.
    int16_t id = 117;
    int16_t kind = 0;            // 1 sphere, 4 scoop, 5 ramp
    int16_t successorCount = 0;  // 1 when another record follows
    std::unique_ptr<BubbleDef> next;
    std::unique_ptr<BubbleAttach> attach;
    uint8_t hullFlag = 0;  // "useDetail" without an attach point
    std::unique_ptr<BubbleSphere> sphere;
};

constexpr int kPlayerRatingCount = 63;
constexpr int kGoalieRatingCount = 16;

// One object definition block of a configuration, arena or team file.
struct ObjectDef {
    std::string name;  // underscores of the file become blanks
    int32_t keywordIndex = -1;
    int32_t typeCode = 0;
    std::string modelFile;
    std::string materialName;
    int32_t ratingKind = 0;  // 0 none, 1 player, 2 goalie
    uint8_t ownPalette = 0;
    std::unique_ptr<BubbleDef> collision;  // in file order
    std::vector<std::string> planNames;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float acceleration = 0.0f, speed = 0.0f, azimuth = 0.0f, elevation = 0.0f;
    float friction = 0.0f, elasticity = 0.0f;
    int32_t awaySide = 0;
    // Player sets hold 63 values, goalie sets 16; absent until a line makes them.
    std::array<std::unique_ptr<std::vector<float>>, 4> ratingSets;
    std::array<int32_t, 4> ratingSetKinds = {};  // the kind each set was made for
    // Where the block begins: the file it was read from and the line of its
    // DefineObject; empty for a definition made in code.
    std::string file;
    int line = 0;

    int16_t PlanCount() const { return static_cast<int16_t>(planNames.size()); }
    // Appends a record behind the last one, counting it on its predecessor.
    void AppendCollision(std::unique_ptr<BubbleDef> record);

private:
    // The last record AppendCollision added: a block may hold any number.
    BubbleDef* m_collisionTail = nullptr;
};
