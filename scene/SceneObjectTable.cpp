/*
 * Holds a match's objects by id and keeps the lists and counters that refer to them. Register
 * takes ownership and fills the slot that Get reads, and Activate accepts only ids that are
 * registered. The active, camera and device lists hold bare pointers that Detach leaves alone, so
 * Deactivate must run before Detach, while the id can still be looked up, and ForgetListed before
 * the object is destroyed. Component counts summed at registration later set the size of the
 * cameras' draw stacks.
 */
#include "scene/SceneObjectTable.h"

#include <algorithm>

#include "scene/CameraObject.h"
#include "scene/DeviceObjects.h"

// The order must agree with ObjectKeywordIndex, which refers to rows by number. The id ranges do
// not overlap, and GiveBackId relies on that to find the one row an id belongs to.
const ObjectKeyword g_ObjectKeywords[kObjectKeywordCount] = {
    {"Null", 0, 102, 102},
    {"Dromer", 1, 0, 5},
    {"Rok", 2, 6, 6},
    {"Drome", 3, 10, 10},
    {"Ramp", 4, 12, 18},
    {"NGoal", 5, 7, 7},
    {"SGoal", 5, 8, 8},
    {"MainCamera", 6, 9, 9},
    {"HeadCam", 6, 25, 25},
    {"StartGun", 7, 26, 26},
    {"Turnstile", 8, 33, 39},
    {"Multiplier", 9, 27, 32},
    {"LaserHurdle", 10, 46, 51},
    {"GreenRandomizer", 11, 72, 79},
    {"RedRandomizer", 12, 80, 85},
    {"God", 13, 23, 23},
    {"SoundMan", 24, 24, 24},
    {"LimboPole", 15, 40, 45},
    {"Hurdle", 16, 66, 71},
    {"FastLane", 17, 56, 57},
    {"Explosion", 18, 60, 65},
    {"Armory", 19, 52, 53},
    {"Keyboard", 20, 86, 86},
    {"Gamepad", 21, 87, 88},
    {"Joystick", 22, 89, 90},
    {"Mouse", 23, 91, 91},
    {"SlowLane", 25, 58, 59},
    {"Mine", 26, 54, 54},
    {"Swarf", 27, 55, 55},
    {"Coach", 28, 92, 93},
    {"BodyPart", 29, 94, 101},
};

const char* const* ObjectKeywordNames() {
    static const char* names[kObjectKeywordCount];
    // An empty first entry means the list has not been filled yet, so the copying is done on the
    // first call only.
    if (!names[0]) {
        for (int i = 0; i < kObjectKeywordCount; ++i) names[i] = g_ObjectKeywords[i].keyword;
    }
    return names;
}

namespace {

bool IsDeviceType(int typeCode) {
    return typeCode >= 20 && typeCode <= 23;
}

// Removes the first entry equal to item, keeping the order of the rest.
template <typename T, size_t N>
bool RemoveEntry(T* (&list)[N], int16_t& count, const EngineObject* item) {
    for (int i = 0; i < count; ++i) {
        if (list[i] == item) {
            std::copy(list + i + 1, list + count, list + i);
            // The shift leaves a stale copy of the last entry behind, which is cleared here.
            list[--count] = nullptr;
            return true;
        }
    }
    return false;
}

}  // namespace

void SceneObjectTable::Reset() {
    for (int k = 0; k < kObjectKeywordCount; ++k) {
        m_nextId[k] = static_cast<uint8_t>(std::min(g_ObjectKeywords[k].firstId, 255));
    }
    std::fill(std::begin(m_objects), std::end(m_objects), nullptr);
    std::fill(std::begin(m_activeList), std::end(m_activeList), nullptr);
    m_objectCount = 0;
    m_activeCount = 0;
}

// The raw pointer and the component count are taken before the move, since object is null
// afterwards.
bool SceneObjectTable::Register(int id, std::unique_ptr<EngineObject> object) {
    if (id < 0 || id >= kObjectIdCount || !object || m_owned[id]) return false;
    ++m_objectCount;
    m_objects[id] = object.get();
    m_totalComponentCount = static_cast<uint16_t>(m_totalComponentCount + object->GetComponentCount());
    m_owned[id] = std::move(object);
    return true;
}

// Hands ownership to the caller and leaves the slot empty, so the id can be registered again. The
// count subtracted is the object's present one, so the total balances only if it has not changed
// since Register.
std::unique_ptr<EngineObject> SceneObjectTable::Detach(int id) {
    if (!Owns(id)) return nullptr;
    m_objects[id] = nullptr;
    --m_objectCount;
    m_totalComponentCount = static_cast<uint16_t>(m_totalComponentCount - m_owned[id]->GetComponentCount());
    return std::move(m_owned[id]);
}

int SceneObjectTable::FindId(const EngineObject* object) const {
    if (!object) return -1;
    for (int id = 0; id < kObjectIdCount; ++id) {
        if (m_objects[id] == object) return id;
    }
    return -1;
}

bool SceneObjectTable::Activate(int id) {
    EngineObject* object = Get(id);
    if (!object) return false;
    for (int i = 0; i < m_activeCount; ++i) {
        if (m_activeList[i] == object) return false;
    }
    if (m_activeCount >= kObjectIdCount) return false;
    // New objects go to the end by default. Devices go to the very front, ahead of earlier
    // devices. A dromer joining more than five active objects goes to id + 1: dromer 2 lands at
    // position 3, behind one device and dromers 0 and 1.
    int position = m_activeCount;
    if (IsDeviceType(object->GetTypeCode())) {
        position = 0;
    } else if (object->GetTypeCode() == 1 && m_activeCount > 5) {
        position = std::min(id + 1, static_cast<int>(m_activeCount));
    }
    // Source and destination overlap with the destination further right, so the copy has to run
    // from the back.
    std::copy_backward(m_activeList + position, m_activeList + m_activeCount,
                       m_activeList + m_activeCount + 1);
    m_activeList[position] = object;
    ++m_activeCount;
    return true;
}

// Splits what follows the leading devices into dromers and the rest, then writes both back. For
// example, keyboard, ramp, dromer 3, dromer 0 becomes keyboard, dromer 0, dromer 3, ramp.
void SceneObjectTable::GatherDromers() {
    EngineObject* dromers[kObjectIdCount];
    EngineObject* rest[kObjectIdCount];
    int dromerCount = 0, restCount = 0, devices = 0;
    while (devices < m_activeCount && IsDeviceType(m_activeList[devices]->GetTypeCode())) ++devices;
    for (int i = devices; i < m_activeCount; ++i) {
        EngineObject* object = m_activeList[i];
        if (object->GetTypeCode() == 1) {
            dromers[dromerCount++] = object;
        } else {
            rest[restCount++] = object;
        }
    }
    std::stable_sort(dromers, dromers + dromerCount,
                     [](const EngineObject* a, const EngineObject* b) { return a->GetId() < b->GetId(); });
    std::copy(dromers, dromers + dromerCount, m_activeList + devices);
    std::copy(rest, rest + restCount, m_activeList + devices + dromerCount);
}

bool SceneObjectTable::Deactivate(int id) {
    EngineObject* object = Get(id);
    return object && RemoveEntry(m_activeList, m_activeCount, object);
}

bool SceneObjectTable::AddCamera(CameraObject* camera) {
    if (m_cameraCount >= 4) return false;
    m_cameras[m_cameraCount++] = camera;
    return true;
}

bool SceneObjectTable::AddDevice(InputDeviceObj* device) {
    if (m_deviceCount >= 2) return false;
    m_devices[m_deviceCount++] = device;
    return true;
}

void SceneObjectTable::ForgetListed(const EngineObject* object) {
    if (!object) return;
    RemoveEntry(m_cameras, m_cameraCount, object);
    RemoveEntry(m_devices, m_deviceCount, object);
}

// Compares the total with the one last sized for, and leaves the cameras alone and returns false
// when they are equal.
bool SceneObjectTable::SizeCameraDrawLists() {
    if (m_totalComponentCount == m_sizedComponentCount) return false;
    for (int i = 0; i < m_cameraCount; ++i) {
        if (m_cameras[i]) m_cameras[i]->SizeDrawStack(m_totalComponentCount);
    }
    m_sizedComponentCount = m_totalComponentCount;
    return true;
}

int SceneObjectTable::NextIdOf(int keyword) const {
    return keyword >= 0 && keyword < kObjectKeywordCount ? m_nextId[keyword] : -1;
}

// The counter stops at 255 so that the byte cannot wrap to 0. It does not stop at the keyword's
// last id: once Rok has taken 6, NextIdOf gives 7.
void SceneObjectTable::TakeId(int keyword) {
    if (keyword >= 0 && keyword < kObjectKeywordCount && m_nextId[keyword] < 255) ++m_nextId[keyword];
}

void SceneObjectTable::GiveBackId(int id) {
    for (int k = 0; k < kObjectKeywordCount; ++k) {
        if (id >= g_ObjectKeywords[k].firstId && id <= g_ObjectKeywords[k].lastId) {
            // The counter goes back one step whichever id of the range is returned, and never
            // below the first id.
            if (m_nextId[k] > g_ObjectKeywords[k].firstId) --m_nextId[k];
            return;
        }
    }
}

int SceneObjectTable::TypeCount(int keyword) const {
    if (keyword < 0 || keyword >= kObjectKeywordCount) return 0;
    // The count follows from the counter: with ramps 12 and 13 taken the next id is 14, and 14 -
    // 12 gives 2.
    return m_nextId[keyword] - g_ObjectKeywords[keyword].firstId;
}

void SceneObjectTable::RegisterColObj(int16_t index, BoundBubble* bubble) {
    if (index >= 0 && index < kCollisionObjectCount) m_colObjs[index] = bubble;
}

// Clears the slot only while it still holds this bubble, so a late call cannot wipe out another
// one registered there since.
void SceneObjectTable::ForgetColObj(int16_t index, const BoundBubble* bubble) {
    if (index >= 0 && index < kCollisionObjectCount && m_colObjs[index] == bubble) m_colObjs[index] = nullptr;
}
