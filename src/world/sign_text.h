#pragma once
// A road sign that shows a line of text: the text is drawn into the sign's own picture, which
// replaces the face picture of the sign model under this object. A city sign's CityManager calls
// SetText with the city's name.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class Material;
class Texture2D;

class SignText : public Behaviour {
public:
    std::string text;
    Color textColor{1, 1, 1, 1};
    Color backColor{0.04f, 0.36f, 0.16f, 1};
    std::string faceMaterial = "Sign_SignCity";  // the material of the sign model's face

    SignText();
    ~SignText() override;
    void Start() override;
    void SetText(std::string value);
    const Texture2D* picture() const { return picture_.get(); }
    const Material* face() const { return face_.get(); }  // null until shown on the sign

    static void Reflect(TypeBuilder<SignText>& t);

private:
    void Draw();
    std::unique_ptr<Texture2D> picture_;
    std::unique_ptr<Material> face_;
    std::string drawn_;
    bool hasDrawn_ = false;
};

}  // namespace ew
