#pragma once
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"

/// Bright streaks that fly from a muzzle to the point a round struck: each shot is a short piece
/// of its line that runs along it at `speed` and is gone once it has arrived. The renderer draws
/// the pieces in flight facing the camera.
class TracerRenderer : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Metres a second along the line.
    float speed = 220;
    /// Metres of line a streak covers.
    float length = 7;
    float width = 0.07f;
    /// Width added per metre from the camera, so that a far streak does not thin to nothing.
    float widthPerMetre = 0;
    /// A wider, fainter streak under each one (0: none), tinted by `glowColor` over the streak's.
    float glowWidth = 0;
    Color glowColor{1, 0.7f, 0.3f, 0.35f};
    /// At the streak's head (the end nearer the hit) and its tail.
    Color headColor{1, 0.95f, 0.75f, 1};
    Color tailColor{1, 0.6f, 0.2f, 0};
    /// Null: the built-in "Particle" material.
    std::shared_ptr<Material> material;

    /// Streaks still in flight.
    int tracerCount = 0;

    /// The piece of the line from `muzzle` to `hit` that a streak covers now.
    struct Piece {
        Vector3 head{0, 0, 0};
        Vector3 tail{0, 0, 0};
        /// False once the streak has reached the hit point (and at the instant it leaves).
        bool visible = false;
    };
    /// A streak `age` seconds after it left `muzzle` for `hit` at `speed` m/s, `length` metres long:
    /// its tail never behind the muzzle, neither end past the hit point.
    static Piece PieceAt(Vector3 muzzle, Vector3 hit, float age, float speed, float length);

    /// Sends one streak from `muzzle` to `hit` now.
    void Fire(Vector3 muzzle, Vector3 hit);
    /// The pieces in flight at game time `now`; drops the streaks that have arrived.
    std::vector<Piece> Pieces(double now);

    static const std::vector<TracerRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Shot {
        Vector3 muzzle, hit;
        double time;
    };
    std::vector<Shot> shots_;
};
