/*
 * Copies the steering, throttle, brake and handbrake values of the player's controller into text
 * labels every frame, after finding that controller once in Start.
 */
#include "vehicle/test_input.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/ui/text.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

void TestInput::Start() {
    GameObject* player = GameObject::FindWithTag("Player");
    // The lookup is not repeated, so an object tagged later is not picked up.
    carController = player ? player->GetComponent<VehicleController>() : nullptr;
    if (!carController)
        Debug::LogWarning("TestInput: no VehicleController on an object tagged \"Player\"; nothing shown");
}

void TestInput::Update() {
    VehicleController* c = carController.get();
    // Without a controller the labels keep whatever text they had.
    if (!c) return;
    // Each label is checked separately, so an unset one does not stop the others.
    if (Text* t = Setir.get()) t->text = TextFormat::ToText(c->steerInput);
    if (Text* t = Gas.get()) t->text = TextFormat::ToText(c->throttleInput);
    if (Text* t = rem.get()) t->text = TextFormat::ToText(c->brakeInput);
    if (Text* t = Handrem.get()) t->text = TextFormat::ToText(c->handbrakeInput);
}

void TestInput::Reflect(TypeBuilder<TestInput>& t) {
    t.Field("Setir", &TestInput::Setir)
        .Field("Gas", &TestInput::Gas)
        .Field("rem", &TestInput::rem)
        .Field("Handrem", &TestInput::Handrem);
}

}  // namespace ew
