/*
 * Clears the input state on construction and updates it once per input step.
 */
#include "platform/input/InputModule.h"

#include "platform/input/Input.h"

InputModule::InputModule() { ::Input::Reset(); }

InputModule::~InputModule() {
    if (Engine::Exists()) Engine::Get().RemoveModule(this);
}

void InputModule::Input() { ::Input::Update(); }
