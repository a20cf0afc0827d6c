#pragma once
// Menu art kept loaded across screens (slot GameSingletons::BitmapCache).
#include <cstdint>

struct DIBitmap;

struct BitmapCacheEntry {
    DIBitmap* bitmap = nullptr;
    const char* name = nullptr;  // the caller's string, which outlives the cache
};

class BitmapCache {
public:
    static constexpr int kEntries = 128;
    ~BitmapCache();
    void FreeAll();

    BitmapCacheEntry entries[kEntries];
    int32_t count = 0;
    int32_t cacheOff = 1;
};

// Frees any cache and makes an empty one, switched on.
void CreateBitmapCache();
// Frees every cached bitmap; the next screen built makes a new cache.
void FreeBitmapCache();
// Whether the next screen must make the cache.
bool IsBitmapCacheOff();
// 1 when loaded into the cache (a missing file still takes a place), 0 when full.
int PreloadCachedBitmap(const char* name);
// The cached bitmap of that name, or null; nothing is loaded.
DIBitmap* FindCachedBitmap(const char* name);
// The cached bitmap of that name (cached = 1), else a fresh load the caller owns.
DIBitmap* GetCachedBitmap(const char* name, int* cached);
int RemoveCachedBitmap(const char* name);
