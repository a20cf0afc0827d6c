#include "scene/PlayerObject.h"

void InitPlayerRatings(PlayerRatings& record) {
    for (float& v : record.values) v = 0.0f;
    record.values[0] = 100.0f;
    for (int i = 0; i < 63; ++i) record.values[1 + i] = 5.0f;
    record.values[1 + 4] = 7.0f;
    record.values[1 + 15] = 100.0f;
    record.values[127] = 1.0f;
    record.values[128] = 1.0f;
}
