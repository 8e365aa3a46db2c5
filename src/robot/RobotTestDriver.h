#pragma once
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

class HeroCtrl;
class ShakeCamera;

/// Keyboard, mouse and gamepad driver of the robot test ground: Space (pad A) takes off and
/// lands, E (pad X) picks up or puts down a person, K cycles the skins; the axes come from the
/// input layer. It also plays the coordinator's part for the robot's events (dust, shake, person in hand).
class RobotTestDriver : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<HeroCtrl> robot;
    Ref<ShakeCamera> shake;
    Ref<GameObject> landingDust;
    Ref<GameObject> personInHand;
    /// Shows the minigun and the rocket launcher at start, as an armed level does.
    bool showWeapons = true;
    /// The robot's skinned material and its skins, as the coordinator swaps them.
    std::shared_ptr<Material> robotMaterial;
    std::vector<std::shared_ptr<Texture>> robotTextures;
    std::shared_ptr<Texture> robotDeathTexture;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void ToggleFlight();
    void TogglePerson();
    /// Hold an axis as a stick would (scenarios): "Horizontal", "Vertical" and the touch axes.
    void HoldHorizontal(float value);
    void HoldVertical(float value);
    void HoldTouchX(float value);
    void HoldTouchY(float value);
    void ReleaseAxes();
    /// Writes "robot at X Y Z" (the robot's position, two decimals) to the log.
    void LogPosition();
    /// Shows skin `index` of robotTextures on robotMaterial; -1 shows the scorched skin.
    void ShowSkin(int index);

    void FlyingStopped();
    void LandingEffect();
    void SwitchPersons();
    Routine HideDust();

private:
    int skin_ = 0;
};
