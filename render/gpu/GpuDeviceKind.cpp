#include "render/gpu/GpuDeviceKind.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_vulkan.h>
#include <vulkan/vulkan_core.h>

#include <cstring>
#include <vector>

#include "base/WorkerThread.h"

namespace {

// SDL's Vulkan device picks a discrete or integrated GPU over a CPU device;
// so its device is a CPU one exactly when no other kind is installed. SDL
// tells neither the device it took nor its kind, so the devices are listed
// on an instance of our own. The instance and the library stay for the
// process: the software driver keeps allocations past its unloading, which
// would then be lost.
VkInstance g_ProbeInstance = VK_NULL_HANDLE;

bool OnlyCpuVulkanDevices() {
    // The driver's instance may start threads of its own.
    const ScopedProgramPriority atProgramPriority;
    if (!SDL_Vulkan_LoadLibrary(nullptr)) return false;
    bool cpuOnly = false;
    auto getProc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    auto createInstance =
        getProc ? reinterpret_cast<PFN_vkCreateInstance>(getProc(nullptr, "vkCreateInstance")) : nullptr;
    VkInstance instance = VK_NULL_HANDLE;
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.apiVersion = VK_API_VERSION_1_0;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &app;
    if (createInstance && createInstance(&info, nullptr, &instance) == VK_SUCCESS) {
        g_ProbeInstance = instance;
        auto enumerate =
            reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(getProc(instance, "vkEnumeratePhysicalDevices"));
        auto properties = reinterpret_cast<PFN_vkGetPhysicalDeviceProperties>(
            getProc(instance, "vkGetPhysicalDeviceProperties"));
        uint32_t count = 0;
        if (enumerate && properties && enumerate(instance, &count, nullptr) == VK_SUCCESS && count > 0) {
            std::vector<VkPhysicalDevice> devices(count);
            if (enumerate(instance, &count, devices.data()) >= VK_SUCCESS) {
                devices.resize(count);
                cpuOnly = !devices.empty();
                for (VkPhysicalDevice d : devices) {
                    VkPhysicalDeviceProperties p{};
                    properties(d, &p);
                    if (p.deviceType != VK_PHYSICAL_DEVICE_TYPE_CPU) cpuOnly = false;
                }
            }
        }
    }
    return cpuOnly;
}

SDL_GPUDevice* g_AskedDevice = nullptr;
bool g_AskedAnswer = false;

}  // namespace

bool GpuDeviceIsCpu(SDL_GPUDevice* device) {
    if (!device) return false;
    if (device == g_AskedDevice) return g_AskedAnswer;
    const char* driver = SDL_GetGPUDeviceDriver(device);
    g_AskedDevice = device;
    g_AskedAnswer = driver && std::strcmp(driver, "vulkan") == 0 && OnlyCpuVulkanDevices();
    if (g_AskedAnswer)
        SDL_Log(
            "The GPU device is the CPU's (a software Vulkan driver): the software renderer draws unless "
            "the GPU renderer is picked in the developer tools.");
    return g_AskedAnswer;
}
