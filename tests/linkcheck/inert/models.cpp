// The model renderer answers inertly with nothing but the models linked.
#include "geometry/models/ModelRenderer.h"

int main() {
    ModelRenderer& renderer = TheModelRenderer();
    int first = 0, last = 0;
    ModelLitRange(&first, &last);
    const bool ok = renderer.ShadeIndex(3, 0.5f, 0x1FF) == 0xFF && renderer.IsRampBase(7) &&
                    !renderer.LoadTexture("ROK") && !renderer.HardwareRendererActive() && first == 1 &&
                    last == 0 && renderer.RokLightRadius() == 200.0f;
    return ok ? 0 : 1;
}
