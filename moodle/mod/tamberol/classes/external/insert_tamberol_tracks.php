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
use invalid_parameter_exception;

/**
 * Stores the current learner's tracks of an attempt: the next attempt opens a new one, any
 * attempt up to it takes further tracks.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */
class insert_tamberol_tracks extends external_api {
    use activity;

    /** The longest element name a track may have. */
    const MAX_ELEMENT_LENGTH = 255;

    /**
     * The parameters.
     *
     * @return external_function_parameters
     */
    public static function execute_parameters(): external_function_parameters {
        return new external_function_parameters([
            'scoid' => new external_value(PARAM_INT, 'The SCO id: the activity\'s instance id'),
            'attempt' => new external_value(PARAM_INT, 'The attempt, from 1 to the latest + 1'),
            'tracks' => new external_multiple_structure(new external_single_structure([
                'element' => new external_value(PARAM_RAW, 'SCORM data-model element'),
                'value' => new external_value(PARAM_RAW, 'Its value'),
            ])),
        ]);
    }

    /**
     * Stores the tracks and updates the grade.
     *
     * @param int $scoid
     * @param int $attempt
     * @param array $tracks
     * @return array
     */
    public static function execute(int $scoid, int $attempt, array $tracks): array {
        global $USER;
        $params = self::validate_parameters(self::execute_parameters(),
            ['scoid' => $scoid, 'attempt' => $attempt, 'tracks' => $tracks]);
        [$tamberol, $cm, $context] = self::open_activity($params['scoid']);
        require_capability('mod/tamberol:savetrack', $context);

        $next = tamberol_get_last_attempt($tamberol->id, $USER->id) + 1;
        if ($params['attempt'] < 1 || $params['attempt'] > $next) {
            throw new invalid_parameter_exception("The attempt must be between 1 and $next");
        }
        $graded = false;
        foreach ($params['tracks'] as $track) {
            $length = \core_text::strlen($track['element']);
            if ($length == 0 || $length > self::MAX_ELEMENT_LENGTH) {
                throw new invalid_parameter_exception('An element name must have 1 to ' . self::MAX_ELEMENT_LENGTH .
                    ' characters');
            }
            $graded = $graded || in_array($track['element'], [TAMBEROL_SCORE_ELEMENT, TAMBEROL_STATUS_ELEMENT], true);
        }

        $ids = tamberol_store_tracks($tamberol, $USER->id, $params['attempt'], $params['tracks']);
        if ($graded) {
            $tamberol->cmidnumber = $cm->idnumber;
            tamberol_update_grades($tamberol, $USER->id);
        }
        $event = \mod_tamberol\event\tracks_submitted::create([
            'objectid' => $tamberol->id,
            'context' => $context,
            'other' => ['attempt' => $params['attempt'], 'count' => count($ids)],
        ]);
        $event->add_record_snapshot('tamberol', $tamberol);
        $event->trigger();

        return ['trackids' => $ids, 'warnings' => []];
    }

    /**
     * The answer.
     *
     * @return external_single_structure
     */
    public static function execute_returns(): external_single_structure {
        return new external_single_structure([
            'trackids' => new external_multiple_structure(new external_value(PARAM_INT, 'Id of a stored track')),
            'warnings' => new external_warnings(),
        ]);
    }
}
