#pragma once
#include <string>

#include "platform/core/Object.h"

/// The about screen: the maker's pages (addresses from the [links] settings) and back.
class AboutUsHandler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    void Fb();
    void Yt();
    void Gplus();
    void Tw();
    void MoreAppsButton();
    void PrivacyPolicy();
    void BackButtonClicked();

private:
    static void Open(const std::string& linkKey);
};
