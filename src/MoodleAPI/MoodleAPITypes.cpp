/*
 * Registers the client class with the process-wide type registry, so that its fields, its methods
 * and its `Host` property can be reached by text name. The first call registers the platform's
 * types and then describes `MoodleAPI` in one chain; later calls return at once.
 */
#include "MoodleAPI/MoodleAPITypes.h"

#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <string>

void RegisterMoodleAPITypes() {
    static bool registered = false;
    if (registered)
        return;
    // Raised before any registering starts, so a call made while this one is still running also
    // returns at once.
    registered = true;
    RegisterPlatformTypes();

    using Moodle::MoodleAPI;
    using TwoTexts = void (MoodleAPI::*)(const std::string&, const std::string&);
    using ThreeTexts = void (MoodleAPI::*)(const std::string&, const std::string&, const std::string&);
    // `GetToken` goes in twice under one name, once with two texts and once with three. The casts
    // choose the overload, because the address of an overloaded method has no single type;
    // `GetScorms` is cast for the same reason, to its form without arguments.
    TypeRegistry::Instance()
        .Register<MoodleAPI>("MoodleAPI", "Moodle.MoodleAPI")
        .Field("host", &MoodleAPI::host)
        .Field("OnError", &MoodleAPI::OnError)
        .Field("OnScormsRetrieved", &MoodleAPI::OnScormsRetrieved)
        .Field("OnScormAttemptsRetrieved", &MoodleAPI::OnScormAttemptsRetrieved)
        .Field("OnScormScoesRetrieved", &MoodleAPI::OnScormScoesRetrieved)
        .Field("OnScormScoTracksRetrieved", &MoodleAPI::OnScormScoTracksRetrieved)
        .Field("OnScormUserDataRetrieved", &MoodleAPI::OnScormUserDataRetrieved)
        .Field("OnScormTracksInserted", &MoodleAPI::OnScormTracksInserted)
        .Field("OnScormScoLaunched", &MoodleAPI::OnScormScoLaunched)
        .Field("OnScormViewed", &MoodleAPI::OnScormViewed)
        .Field("OnScormCourseContentsRetrieved", &MoodleAPI::OnScormCourseContentsRetrieved)
        .Field("OnTokenRetrieved", &MoodleAPI::OnTokenRetrieved)
        .Field("OnUserDetailsRetrieved", &MoodleAPI::OnUserDetailsRetrieved)
        .Method("SetToken", &MoodleAPI::SetToken)
        .Method("GetToken", static_cast<TwoTexts>(&MoodleAPI::GetToken))
        .Method("GetToken", static_cast<ThreeTexts>(&MoodleAPI::GetToken))
        .Method("GetUser", &MoodleAPI::GetUser)
        .Method("GetScorms", static_cast<void (MoodleAPI::*)()>(&MoodleAPI::GetScorms))
        .Property("Host", &MoodleAPI::Host);
}
