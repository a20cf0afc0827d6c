#pragma once
// A Dear ImGui context with no backends, for drawing widgets headless. The
// context that was current before is restored at the end.
#include <imgui.h>

class ImGuiHarness {
public:
    ImGuiHarness() : m_previous(ImGui::GetCurrentContext()), m_context(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(m_context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60;
        // The atlas is built on demand; nothing uploads it.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        io.Fonts->AddFontDefault();
        ImGui::GetStyle().FontSizeBase = 16.0f;
    }
    ~ImGuiHarness() {
        if (m_inFrame) ImGui::EndFrame();
        ImGui::DestroyContext(m_context);
        ImGui::SetCurrentContext(m_previous);
    }
    void NewFrame() {
        if (m_inFrame) ImGui::EndFrame();
        ImGui::NewFrame();
        m_inFrame = true;
    }
    void EndFrame() {
        ImGui::EndFrame();
        m_inFrame = false;
    }

private:
    ImGuiContext* m_previous;
    ImGuiContext* m_context;
    bool m_inFrame = false;
};
