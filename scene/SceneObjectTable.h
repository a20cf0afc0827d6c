#pragma once
#include <cstdint>
#include <memory>

#include "scene/BoundBubble.h"
#include "scene/EngineObject.h"

class CameraObject;
class InputDeviceObj;

// The type keywords of object definitions, in table order (31 of them), with
// the type code the parser gives and the id range each one owns.
constexpr int kObjectKeywordCount = 31;
struct ObjectKeyword {
    const char* keyword;
    int32_t typeCode;
    int32_t firstId;
    int32_t lastId;
};
extern const ObjectKeyword g_ObjectKeywords[kObjectKeywordCount];
const char* const* ObjectKeywordNames();

// Keyword indices that other code refers to by number.
enum ObjectKeywordIndex {
    kKeywordNull = 0,
    kKeywordDromer = 1,
    kKeywordRok = 2,
    kKeywordRamp = 4,
    kKeywordRedRandomizer = 14,
    kKeywordArmory = 21,
    kKeywordMine = 27,
    kKeywordSwarf = 28,
    kKeywordBodyPart = 30,
};

// The objects of a match by id, the active list in tick order, the camera and
// device lists, the next free id of each keyword and the collision objects.
// It knows nothing of files, teams or messages.
class SceneObjectTable {
public:
    SceneObjectTable() = default;
    SceneObjectTable(const SceneObjectTable&) = delete;
    SceneObjectTable& operator=(const SceneObjectTable&) = delete;

    // Empties the id table and the active list and restarts every keyword's ids.
    void Reset();

    // Takes the object into its free id slot; false (and the object dropped)
    // when the id is out of range or taken.
    bool Register(int id, std::unique_ptr<EngineObject> object);
    std::unique_ptr<EngineObject> Detach(int id);
    bool Owns(int id) const { return id >= 0 && id < kObjectIdCount && m_owned[id] != nullptr; }
    EngineObject* Get(int id) const { return id >= 0 && id < kObjectIdCount ? m_objects[id] : nullptr; }
    // The id of an object, or -1 when the table does not hold it.
    int FindId(const EngineObject* object) const;
    int Count() const { return m_objectCount; }
    uint16_t TotalComponentCount() const { return m_totalComponentCount; }

    bool Activate(int id);
    bool Deactivate(int id);
    // Puts the dromers together in id order after the leading input devices,
    // however the loads and unloads before left them; the rest keep their order.
    void GatherDromers();
    int ActiveCount() const { return m_activeCount; }
    EngineObject* Active(int position) const {
        return position >= 0 && position < m_activeCount ? m_activeList[position] : nullptr;
    }

    // Cameras and input devices, in the order they were made.
    bool AddCamera(CameraObject* camera);
    bool AddDevice(InputDeviceObj* device);
    // Drops the object from the camera and device lists.
    void ForgetListed(const EngineObject* object);
    // Sizes every camera's draw stack when the component count has changed.
    bool SizeCameraDrawLists();

    int NextIdOf(int keyword) const;
    void TakeId(int keyword);
    void GiveBackId(int id);
    int TypeCount(int keyword) const;

    BoundBubble* PeekColObj(int16_t index) const {
        return index >= 0 && index < kCollisionObjectCount ? m_colObjs[index] : nullptr;
    }
    void RegisterColObj(int16_t index, BoundBubble* bubble);
    void ForgetColObj(int16_t index, const BoundBubble* bubble);

private:
    int16_t m_objectCount = 0;
    int16_t m_activeCount = 0;
    uint16_t m_totalComponentCount = 0;
    uint16_t m_sizedComponentCount = 0;
    EngineObject* m_objects[kObjectIdCount] = {};
    EngineObject* m_activeList[kObjectIdCount] = {};
    std::unique_ptr<EngineObject> m_owned[kObjectIdCount];
    CameraObject* m_cameras[4] = {};
    InputDeviceObj* m_devices[2] = {};
    int16_t m_cameraCount = 0;
    int16_t m_deviceCount = 0;
    uint8_t m_nextId[kObjectKeywordCount] = {};
    BoundBubble* m_colObjs[kCollisionObjectCount] = {};
};
