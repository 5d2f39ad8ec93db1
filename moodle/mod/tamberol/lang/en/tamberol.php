<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.

/**
 * English strings of the scenario activity.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

defined('MOODLE_INTERNAL') || die();

$string['attempt'] = 'Attempt';
$string['bundle'] = 'Scenario bundle';
$string['bundle_help'] = 'The content bundle the application downloads and plays: a zip archive with a project.json that lists its scenes.';
$string['bundleentrydamaged'] = 'the archive is refused: its entry "{$a}" is damaged';
$string['bundleentryleaves'] = 'the archive is refused: its entry "{$a}" would leave the bundle';
$string['bundleentrytwice'] = 'the archive is refused: two entries are named "{$a}"';
$string['bundleentryunreadable'] = 'the entry {$a} of the archive can\'t be read';
$string['bundlemanifestnotjson'] = 'the bundle\'s project.json is not valid JSON: {$a}';
$string['bundlenamestwice'] = 'the archive is refused: two of its entries have the same name';
$string['bundlenomanifest'] = 'not a content bundle: it holds no project.json';
$string['bundlenoscenelist'] = 'the bundle\'s project.json has no list of "scenes"';
$string['bundlenotzip'] = 'not a content bundle (not a zip archive)';
$string['bundlerefused'] = 'The application would refuse this bundle: {$a}';
$string['bundlescenemissing'] = 'the bundle lists the scene "{$a}" but doesn\'t hold it';
$string['bundlescenenotpath'] = 'the bundle\'s project.json lists a scene that is not a path';
$string['bundletoolarge'] = 'the archive is refused: its entry "{$a->entry}" declares {$a->size} bytes, which takes the bundle past the {$a->max} bytes it may hold in all';
$string['bundletoomanyentries'] = 'the archive is refused: it has {$a->count} entries, more than the {$a->max} a bundle may hold';
$string['bundleunreadable'] = 'not a content bundle (not a readable zip archive: {$a})';
$string['cannotfindsco'] = 'Cannot find SCO';
$string['deleteallattempts'] = 'Delete all scenario attempts';
$string['eventtrackssubmitted'] = 'Scenario tracks submitted';
$string['gradeaverage'] = 'Average of attempts';
$string['gradefirst'] = 'First attempt';
$string['gradehighest'] = 'Highest attempt';
$string['gradelast'] = 'Last attempt';
$string['grademaxerror'] = 'The maximum grade must be between 0 and 1000.';
$string['grademethod'] = 'Grading method';
$string['grademethod_help'] = 'Which of a learner\'s attempts makes their grade: the attempt\'s raw score, scaled to the maximum grade.';
$string['modulename'] = 'Scenario';
$string['modulename_help'] = 'A scenario activity holds a training scenario that learners play in the augmented-reality application. The activity page shows each learner a QR code that signs them in to the application; every completed task of the scenario raises the attempt\'s score, which goes to the gradebook.';
$string['modulenameplural'] = 'Scenarios';
$string['noattempts'] = 'No learner has played this scenario yet.';
$string['pluginadministration'] = 'Scenario administration';
$string['pluginname'] = 'Scenario';
$string['privacy:attempt'] = 'Attempt {$a}';
$string['privacy:metadata:tamberol_tracks'] = 'The SCORM values the application stores while a learner plays the scenario.';
$string['privacy:metadata:tamberol_tracks:attempt'] = 'The number of the attempt.';
$string['privacy:metadata:tamberol_tracks:element'] = 'The SCORM data-model element, such as the raw score.';
$string['privacy:metadata:tamberol_tracks:timemodified'] = 'When the value was stored.';
$string['privacy:metadata:tamberol_tracks:userid'] = 'The learner who played.';
$string['privacy:metadata:tamberol_tracks:value'] = 'The element\'s value.';
$string['qrcodeadmin'] = 'Site administrators can\'t sign in to the application with a QR code.';
$string['qrcodealt'] = 'Login QR code';
$string['qrcodedisabled'] = 'Signing in with a QR code is not enabled on this site: the mobile web services and the QR code for automatic login must be enabled.';
$string['qrcodeheading'] = 'Sign in from the application';
$string['qrcodehttpsrequired'] = 'This site is not served over HTTPS, so the application can\'t sign in with a QR code (the login refuses plain HTTP). Open this page over HTTPS.';
$string['qrcoderenew'] = 'New code';
$string['qrcodescan'] = 'Scan this code with the application: it signs you in and opens the scenario.';
$string['qrcodevalidity'] = 'The code can be used once, within {$a}. The page shows a new one before it runs out.';
$string['report'] = 'Attempts report';
$string['score'] = 'Score';
$string['tamberol:addinstance'] = 'Add a new scenario';
$string['tamberol:savetrack'] = 'Play the scenario and store its tracks';
$string['tamberol:view'] = 'View a scenario';
$string['tamberol:viewreport'] = 'View the attempts report';
