<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


namespace mod_tamberol\external;

use core_external\external_api;
use core_external\external_function_parameters;
use core_external\external_multiple_structure;
use core_external\external_single_structure;
use core_external\external_value;
use core_external\external_warnings;
use core_user;
use invalid_parameter_exception;
use moodle_exception;

/**
 * The tracks of an attempt: a learner reads their own, a teacher with the report's capability
 * anyone's.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */
class get_tamberol_sco_tracks extends external_api {
    use activity;

    /**
     * The parameters.
     *
     * @return external_function_parameters
     */
    public static function execute_parameters(): external_function_parameters {
        return new external_function_parameters([
            'scoid' => new external_value(PARAM_INT, 'The SCO id: the activity\'s instance id'),
            'userid' => new external_value(PARAM_INT, 'The user whose tracks are read'),
            'attempt' => new external_value(PARAM_INT, 'The attempt, 0 for the latest', VALUE_DEFAULT, 0),
        ]);
    }

    /**
     * Reads the tracks.
     *
     * @param int $scoid
     * @param int $userid
     * @param int $attempt
     * @return array
     */
    public static function execute(int $scoid, int $userid, int $attempt = 0): array {
        global $USER;
        $params = self::validate_parameters(self::execute_parameters(),
            ['scoid' => $scoid, 'userid' => $userid, 'attempt' => $attempt]);
        [$tamberol, , $context] = self::open_activity($params['scoid']);

        $user = core_user::get_user($params['userid']);
        if (!$user || $user->deleted) {
            throw new moodle_exception('invaliduser');
        }
        if ($user->id != $USER->id) {
            require_capability('mod/tamberol:viewreport', $context);
        }
        if ($params['attempt'] < 0) {
            throw new invalid_parameter_exception('The attempt can\'t be negative');
        }
        $attempt = $params['attempt'] ?: tamberol_get_last_attempt($tamberol->id, $user->id);

        $tracks = [];
        foreach (tamberol_get_tracks($tamberol->id, $user->id, $attempt) as $track) {
            $tracks[] = ['element' => $track->element, 'value' => $track->value];
        }
        return [
            'data' => ['attempt' => $attempt, 'tracks' => $tracks],
            'warnings' => [],
        ];
    }

    /**
     * The answer.
     *
     * @return external_single_structure
     */
    public static function execute_returns(): external_single_structure {
        return new external_single_structure([
            'data' => new external_single_structure([
                'attempt' => new external_value(PARAM_INT, 'The attempt read (the latest when 0 was asked; 0 for none)'),
                'tracks' => new external_multiple_structure(new external_single_structure([
                    'element' => new external_value(PARAM_RAW, 'SCORM data-model element'),
                    'value' => new external_value(PARAM_RAW, 'Its value'),
                ])),
            ]),
            'warnings' => new external_warnings(),
        ]);
    }
}
