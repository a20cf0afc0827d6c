/*
 * Keeps bitmaps loaded by name in one cache object held by g_GameSingletons. Preloading fills the
 * entries in order, lookups scan them by name, and removal closes the gap so that count still
 * tells where the next bitmap goes. Freeing the cache leaves the object in place but switched off,
 * which makes preloading refuse until a new one is created.
 */
#include "frontend/BitmapCache.h"

#include <cstring>

#include "app/core/GameSingletons.h"
#include "render/Bitmap.h"

namespace {
BitmapCache* Cache() {
    return g_GameSingletons.Get<BitmapCache>(GameSingletons::BitmapCache);
}
}  // namespace

BitmapCache::~BitmapCache() {
    FreeAll();
}

void BitmapCache::FreeAll() {
    for (BitmapCacheEntry& e : entries) {
        if (e.bitmap) FreeBitmap(e.bitmap);
        // Resetting the entry keeps a second call, such as the destructor's after FreeBitmapCache,
        // from freeing the bitmap twice.
        e = BitmapCacheEntry{};
    }
    count = 0;
}

void CreateBitmapCache() {
    auto* cache = new BitmapCache;
    cache->cacheOff = 0;
    g_GameSingletons[GameSingletons::BitmapCache].Reset(cache);
}

void FreeBitmapCache() {
    if (BitmapCache* cache = Cache()) {
        cache->FreeAll();
        cache->cacheOff = 1;
    }
}

bool IsBitmapCacheOff() {
    BitmapCache* cache = Cache();
    return !cache || cache->cacheOff;
}

int PreloadCachedBitmap(const char* name) {
    BitmapCache* cache = Cache();
    if (!cache || cache->cacheOff) return 0;
    // The first entry is never filled, so the cache holds at most 127 bitmaps.
    int slot = cache->count + 1;
    if (slot >= BitmapCache::kEntries) return 0;
    cache->entries[slot] = {LoadBitmap(name), name};
    ++cache->count;
    return 1;
}

DIBitmap* FindCachedBitmap(const char* name) {
    if (BitmapCache* cache = Cache(); cache && name) {
        for (const BitmapCacheEntry& e : cache->entries)
            if (e.name && e.bitmap && std::strcmp(e.name, name) == 0) return e.bitmap;
    }
    return nullptr;
}

DIBitmap* GetCachedBitmap(const char* name, int* cached) {
    DIBitmap* found = FindCachedBitmap(name);
    // The caller needs this flag to know who owns the result: at 0 it must free the bitmap, at 1
    // the cache still does.
    if (cached) *cached = found ? 1 : 0;
    return found ? found : LoadBitmap(name);
}

int RemoveCachedBitmap(const char* name) {
    BitmapCache* cache = Cache();
    if (!cache || cache->count == 0 || !name) return 0;
    for (int i = 0; i < BitmapCache::kEntries; ++i) {
        BitmapCacheEntry& e = cache->entries[i];
        if (!e.name || !e.bitmap || std::strcmp(e.name, name) != 0) continue;
        FreeBitmap(e.bitmap);
        // With five bitmaps in entries 1 to 5, removing entry 3 moves 4 and 5 down; count becomes
        // 4 and the next preload takes entry 5 again.
        for (int j = i; j + 1 < BitmapCache::kEntries; ++j) cache->entries[j] = cache->entries[j + 1];
        cache->entries[BitmapCache::kEntries - 1] = BitmapCacheEntry{};
        if (cache->count > 0) --cache->count;
        return 1;
    }
    return 0;
}
