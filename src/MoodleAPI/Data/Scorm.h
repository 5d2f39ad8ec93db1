/*
 * Carries the settings of one activity from the LMS answer to the code that reads them. Members
 * are private and have no setters; the field list at the end of the class connects them to their
 * JSON keys. The getters hand out numbers and flags by value, and texts and lists by reference
 * into the object, so those references end with it. Numbers start at zero and flags at false,
 * which makes an unfilled member look the same as one answered with zero or false.
 */
#pragma once

#include "MoodleAPI/Data/File.h"
#include "Platform/Serialization/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Moodle {

/// One SCORM activity of a course.
class Scorm {
public:
    std::uint32_t Id() const { return id; }
    std::uint32_t CourseModule() const { return coursemodule; }
    std::uint32_t Course() const { return course; }
    const std::string& Name() const { return name; }
    const std::string& Intro() const { return intro; }
    std::uint32_t IntroFormat() const { return introformat; }
    // Each entry is a full File record, nested inside this one.
    const std::vector<File>& IntroFiles() const { return introfiles; }
    // In 32 bits the largest value is 4294967295, so a size of 4 GiB or more does not fit.
    std::uint32_t PackageSize() const { return packagesize; }
    const std::string& PackageUrl() const { return packageurl; }
    const std::string& Version() const { return version; }
    std::uint32_t MaxGrade() const { return maxgrade; }
    std::uint32_t GradeMethod() const { return grademethod; }
    std::uint32_t WhatGrade() const { return whatgrade; }
    std::uint32_t MaxAttempt() const { return maxattempt; }
    bool ForceCompleted() const { return forcecompleted; }
    bool ForceNewAttempt() const { return forcenewattempt; }
    bool LastAttemptLock() const { return lastattemptlock; }
    // A number and not a flag: values such as 2 and 3 stay distinct here, while a bool would turn
    // both into true. SkipView, HideToc, Nav and Popup are numbers as well.
    std::uint32_t DisplayAttemptStatus() const { return displayattemptstatus; }
    bool DisplayCourseStructure() const { return displaycoursestructure; }
    const std::string& Sha1Hash() const { return sha1hash; }
    const std::string& Md5Hash() const { return md5hash; }
    std::uint32_t Revision() const { return revision; }
    // Numeric, whereas Sco::Launch is text; the two are not interchangeable.
    std::uint32_t Launch() const { return launch; }
    std::uint32_t SkipView() const { return skipview; }
    bool HideBrowse() const { return hidebrowse; }
    std::uint32_t HideToc() const { return hidetoc; }
    std::uint32_t Nav() const { return nav; }
    // Signed, unlike Width and Height, so that a position such as -100 keeps its value instead of
    // wrapping to a large number.
    std::int32_t NavPositionLeft() const { return navpositionleft; }
    std::int32_t NavPositionTop() const { return navpositiontop; }
    bool Auto() const { return auto_; }
    std::uint32_t Popup() const { return popup; }
    std::uint32_t Width() const { return width; }
    std::uint32_t Height() const { return height; }
    // Zero is also the initial value, so test for it before comparing this or TimeClose with a
    // clock.
    std::uint32_t TimeOpen() const { return timeopen; }
    std::uint32_t TimeClose() const { return timeclose; }
    bool DisplayActivityName() const { return displayactivityname; }
    const std::string& ScormType() const { return scormtype; }
    const std::string& Reference() const { return reference; }
    bool ProtectPackageDownloads() const { return protectpackagedownloads; }

private:
    std::uint32_t id = 0;
    std::uint32_t coursemodule = 0;
    std::uint32_t course = 0;
    std::string name;
    std::string intro;
    std::uint32_t introformat = 0;
    std::vector<File> introfiles;
    std::uint32_t packagesize = 0;
    std::string packageurl;
    std::string version;
    std::uint32_t maxgrade = 0;
    std::uint32_t grademethod = 0;
    std::uint32_t whatgrade = 0;
    std::uint32_t maxattempt = 0;
    bool forcecompleted = false;
    bool forcenewattempt = false;
    bool lastattemptlock = false;
    std::uint32_t displayattemptstatus = 0;
    bool displaycoursestructure = false;
    std::string sha1hash;
    std::string md5hash;
    std::uint32_t revision = 0;
    std::uint32_t launch = 0;
    std::uint32_t skipview = 0;
    bool hidebrowse = false;
    std::uint32_t hidetoc = 0;
    std::uint32_t nav = 0;
    std::int32_t navpositionleft = 0;
    std::int32_t navpositiontop = 0;
    // The trailing underscore is for C++ only and must not reach the JSON key.
    bool auto_ = false;  // the key "auto" is a C++ keyword
    std::uint32_t popup = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t timeopen = 0;
    std::uint32_t timeclose = 0;
    bool displayactivityname = false;
    std::string scormtype;
    std::string reference;
    bool protectpackagedownloads = false;
    // Each member is named singly because auto_ needs a key that differs from its name, which the
    // shorter JSON_RECORD form of the other records has no place for. A member added to the class
    // needs an entry here as well, otherwise nothing links it to the answer.
    JSON_RECORD_FIELDS(Scorm, JSON_FIELD(id), JSON_FIELD(coursemodule), JSON_FIELD(course), JSON_FIELD(name),
                       JSON_FIELD(intro), JSON_FIELD(introformat), JSON_FIELD(introfiles), JSON_FIELD(packagesize),
                       JSON_FIELD(packageurl), JSON_FIELD(version), JSON_FIELD(maxgrade), JSON_FIELD(grademethod),
                       JSON_FIELD(whatgrade), JSON_FIELD(maxattempt), JSON_FIELD(forcecompleted),
                       JSON_FIELD(forcenewattempt), JSON_FIELD(lastattemptlock), JSON_FIELD(displayattemptstatus),
                       JSON_FIELD(displaycoursestructure), JSON_FIELD(sha1hash), JSON_FIELD(md5hash),
                       JSON_FIELD(revision), JSON_FIELD(launch), JSON_FIELD(skipview), JSON_FIELD(hidebrowse),
                       JSON_FIELD(hidetoc), JSON_FIELD(nav), JSON_FIELD(navpositionleft), JSON_FIELD(navpositiontop),
                       JSON_FIELD_KEY("auto", auto_), JSON_FIELD(popup), JSON_FIELD(width), JSON_FIELD(height),
                       JSON_FIELD(timeopen), JSON_FIELD(timeclose), JSON_FIELD(displayactivityname),
                       JSON_FIELD(scormtype), JSON_FIELD(reference), JSON_FIELD(protectpackagedownloads))
};

}  // namespace Moodle
