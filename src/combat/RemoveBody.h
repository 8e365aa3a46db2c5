#pragma once
#include "platform/core/Object.h"

/// Removes a fallen body `bodyStayTime` seconds after it is switched on.
class RemoveBody : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    float bodyStayTime = 15.0f;
    void OnEnable() override;
};
