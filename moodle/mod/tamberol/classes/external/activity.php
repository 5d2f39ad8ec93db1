<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


namespace mod_tamberol\external;

use context_module;
use moodle_exception;

defined('MOODLE_INTERNAL') || die();

/**
 * What the web-service functions share: the activity of a SCO id, with its context checked.
 *
 * The application names an activity by its "SCO id", the id of the activity's instance.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */
trait activity {
    /**
     * The activity, its course module and context, once the current user may view it.
     *
     * @param int $scoid
     * @return array [$tamberol, $cm, $context]
     */
    protected static function open_activity(int $scoid): array {
        global $DB, $CFG;
        require_once($CFG->dirroot . '/mod/tamberol/locallib.php');
        $tamberol = $DB->get_record('tamberol', ['id' => $scoid]);
        if (!$tamberol) {
            throw new moodle_exception('cannotfindsco', 'tamberol');
        }
        $cm = get_coursemodule_from_instance('tamberol', $tamberol->id, $tamberol->course, false, MUST_EXIST);
        $context = context_module::instance($cm->id);
        self::validate_context($context);
        require_capability('mod/tamberol:view', $context);
        return [$tamberol, $cm, $context];
    }
}
