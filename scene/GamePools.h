#pragma once
// The pools of the layers above the scene (behaviours, agenda items,
// interactors, the plan function tables) are made and released by the scene
// manager at fixed points of its life, through the factory of each layer.
#include <memory>
#include <vector>

class GamePoolFactory {
public:
    virtual ~GamePoolFactory() = default;
    virtual void CreatePools() = 0;
    // Fills every pool's free list once all pools exist.
    virtual void PreallocatePools() = 0;
    virtual void DestroyPools() = 0;
    // Makes the free objects of every pool new again: what the objects that
    // left gave back carries nothing into the ones that come.
    virtual void RenewFreeObjects() {}
};

// No layer above: there are no pools to make.
class InertGamePoolFactory : public GamePoolFactory {
public:
    void CreatePools() override {}
    void PreallocatePools() override {}
    void DestroyPools() override {}
};

// The factories of several layers, asked in the order they were added.
class GamePoolChain : public GamePoolFactory {
public:
    void Add(std::unique_ptr<GamePoolFactory> factory) { m_factories.push_back(std::move(factory)); }
    void CreatePools() override {
        for (auto& factory : m_factories) factory->CreatePools();
    }
    void PreallocatePools() override {
        for (auto& factory : m_factories) factory->PreallocatePools();
    }
    void DestroyPools() override {
        for (auto& factory : m_factories) factory->DestroyPools();
    }
    void RenewFreeObjects() override {
        for (auto& factory : m_factories) factory->RenewFreeObjects();
    }

private:
    std::vector<std::unique_ptr<GamePoolFactory>> m_factories;
};

GamePoolFactory& TheGamePoolFactory();
