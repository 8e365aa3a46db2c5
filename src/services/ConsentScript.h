#pragma once
#include <string>

#include "platform/core/Object.h"

/// The data-consent dialog: asks once, before the ad service starts, and starts it with the
/// answer, then at every later start with the answer stored. "ConsentAccepted" records that an
/// answer was given; "ConsentAnswer" (1 yes, 0 no) keeps which one, a missing answer counting as
/// no.
class ConsentScript : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Address of the terms-and-conditions page.
    std::string TermConditionsLink;
    /// The dialog: the first child of the consent object, found at start.
    Ref<GameObject> dilog;

    /// Shows the dialog on the first start; later starts start the ad service at once.
    void Start() override;
    void OnDisable() override;

    void Yes();
    void No();
    /// Opens the privacy page of the `links.privacy` setting.
    void openPrivacyPolicy();
    void openTermPolicy();
    /// Starts the ad service with this consent; its initialisation asks for the first video.
    void InitilizedSDKs(bool consent);
    /// The ad service is ready: load a rewarded video so that the first offer can be served.
    void OnAdServiceInitialized();

private:
    void Answer(bool consent);
};
