<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.

/**
 * Web-service functions of the scenario activity.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

defined('MOODLE_INTERNAL') || die();

$functions = [
    'mod_tamberol_get_tamberol_sco_tracks' => [
        'classname' => 'mod_tamberol\external\get_tamberol_sco_tracks',
        'description' => 'The tracks a learner stored for an attempt of a scenario activity (attempt 0: the latest).',
        'type' => 'read',
        'capabilities' => 'mod/tamberol:view',
        'services' => [MOODLE_OFFICIAL_MOBILE_SERVICE],
    ],
    'mod_tamberol_insert_tamberol_tracks' => [
        'classname' => 'mod_tamberol\external\insert_tamberol_tracks',
        'description' => 'Stores the current learner\'s tracks for an attempt of a scenario activity.',
        'type' => 'write',
        'capabilities' => 'mod/tamberol:savetrack',
        'services' => [MOODLE_OFFICIAL_MOBILE_SERVICE],
    ],
    'mod_tamberol_get_login_qrcode' => [
        'classname' => 'mod_tamberol\external\get_login_qrcode',
        'description' => 'A fresh login QR code for the activity page.',
        'type' => 'write',
        'ajax' => true,
        'loginrequired' => true,
        'capabilities' => 'mod/tamberol:savetrack',
    ],
];
