/*
 * Enters the path components in the type registry under the names by which scene data refers to
 * them. What an author sets is a field, what the follower changes as it runs is state, and its
 * controls are operations.
 */
#include "platform/path/PathRegistration.h"

#include "platform/core/Registry.h"
#include "platform/path/PathFollower.h"
#include "platform/path/WaypointPath.h"

void RegisterPathTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Type<WaypointPath>("WaypointPath").Field("points", &WaypointPath::points).Field("closed", &WaypointPath::closed);
    // Update, StartFollowing and Stop keep rewriting the four state values, while the fields are
    // only read by the follower, apart from speed, which SetSpeed changes.
    r.Type<PathFollower>("PathFollower")
        .Field("path", &PathFollower::path)
        .Field("speed", &PathFollower::speed)
        .Field("loop", &PathFollower::loop)
        .Field("orientToPath", &PathFollower::orientToPath)
        .Field("turnSpeed", &PathFollower::turnSpeed)
        .Field("followOnStart", &PathFollower::followOnStart)
        .Field("endOperation", &PathFollower::endOperation)
        .Field("endTarget", &PathFollower::endTarget)
        .State("currentIndex", &PathFollower::currentIndex)
        .State("isFollowing", &PathFollower::isFollowing)
        .State("isPaused", &PathFollower::isPaused)
        .State("distanceTravelled", &PathFollower::distanceTravelled)
        .Op("StartFollowing", &PathFollower::StartFollowing)
        .Op("Stop", &PathFollower::Stop)
        .Op("Pause", &PathFollower::Pause)
        .Op("Resume", &PathFollower::Resume)
        .Op("SetSpeed", &PathFollower::SetSpeed);
}
