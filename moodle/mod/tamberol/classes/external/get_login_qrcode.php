<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


namespace mod_tamberol\external;

use context_module;
use core_external\external_api;
use core_external\external_function_parameters;
use core_external\external_single_structure;
use core_external\external_value;
use moodle_exception;

/**
 * A fresh login QR code for the activity page, which renews its code with it before the
 * shown one runs out.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */
class get_login_qrcode extends external_api {
    /**
     * The parameters.
     *
     * @return external_function_parameters
     */
    public static function execute_parameters(): external_function_parameters {
        return new external_function_parameters([
            'cmid' => new external_value(PARAM_INT, 'The activity\'s course module id'),
        ]);
    }

    /**
     * Makes a new code; the one shown before no longer logs in.
     *
     * @param int $cmid
     * @return array
     */
    public static function execute(int $cmid): array {
        global $CFG, $DB;
        require_once($CFG->dirroot . '/mod/tamberol/locallib.php');
        $params = self::validate_parameters(self::execute_parameters(), ['cmid' => $cmid]);
        $cm = get_coursemodule_from_id('tamberol', $params['cmid'], 0, false, MUST_EXIST);
        $context = context_module::instance($cm->id);
        self::validate_context($context);
        require_capability('mod/tamberol:savetrack', $context);
        if ($reason = tamberol_login_qrcode_unavailable(get_config('tool_mobile'))) {
            throw new moodle_exception($reason, 'tamberol');
        }
        $tamberol = $DB->get_record('tamberol', ['id' => $cm->instance], '*', MUST_EXIST);
        return tamberol_login_qrcode($cm, $tamberol);
    }

    /**
     * The answer.
     *
     * @return external_single_structure
     */
    public static function execute_returns(): external_single_structure {
        return new external_single_structure([
            'qrcode' => new external_value(PARAM_RAW, 'The code as a PNG data URL'),
            'validity' => new external_value(PARAM_INT, 'Seconds the code stays valid'),
        ]);
    }
}
