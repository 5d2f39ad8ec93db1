<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.

/**
 * Callbacks of the scenario activity.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

defined('MOODLE_INTERNAL') || die();

/**
 * What the activity supports.
 *
 * @param string $feature FEATURE_xx constant
 * @return mixed true, false, a value, or null when unknown
 */
function tamberol_supports($feature) {
    switch ($feature) {
        case FEATURE_MOD_INTRO:
        case FEATURE_SHOW_DESCRIPTION:
        case FEATURE_COMPLETION_TRACKS_VIEWS:
        case FEATURE_GRADE_HAS_GRADE:
            return true;
        case FEATURE_GROUPS:
        case FEATURE_GROUPINGS:
        case FEATURE_GRADE_OUTCOMES:
        case FEATURE_BACKUP_MOODLE2:
            return false;
        case FEATURE_MOD_PURPOSE:
            return MOD_PURPOSE_INTERACTIVECONTENT;
        default:
            return null;
    }
}

/**
 * Saves the uploaded bundle of the form into the activity's file area.
 *
 * @param stdClass $data the form's data, with coursemodule and bundle (a draft item id)
 */
function tamberol_save_bundle(stdClass $data): void {
    $context = context_module::instance($data->coursemodule);
    if (isset($data->bundle)) {
        file_save_draft_area_files($data->bundle, $context->id, 'mod_tamberol', 'bundle', 0,
            ['subdirs' => 0, 'maxfiles' => 1, 'accepted_types' => ['.zip']]);
    }
}

/**
 * Adds an activity.
 *
 * @param stdClass $data the form's data
 * @param mod_tamberol_mod_form|null $mform
 * @return int the new instance's id
 */
function tamberol_add_instance($data, $mform = null) {
    global $DB;
    $data->timecreated = time();
    $data->timemodified = $data->timecreated;
    $data->revision = 1;
    $data->grademethod = $data->grademethod ?? 1;
    $data->grade = $data->grade ?? 100;
    $data->id = $DB->insert_record('tamberol', $data);
    // The course module exists already; its instance field is set after this call.
    $DB->set_field('course_modules', 'instance', $data->id, ['id' => $data->coursemodule]);
    tamberol_save_bundle($data);
    tamberol_grade_item_update($data);
    return $data->id;
}

/**
 * Updates an activity.
 *
 * @param stdClass $data the form's data
 * @param mod_tamberol_mod_form|null $mform
 * @return bool
 */
function tamberol_update_instance($data, $mform = null) {
    global $DB, $CFG;
    require_once($CFG->dirroot . '/mod/tamberol/locallib.php');
    $data->id = $data->instance;
    $data->timemodified = time();
    $data->revision = $DB->get_field('tamberol', 'revision', ['id' => $data->id]) + 1;
    $DB->update_record('tamberol', $data);
    tamberol_save_bundle($data);
    $tamberol = $DB->get_record('tamberol', ['id' => $data->id], '*', MUST_EXIST);
    $tamberol->cmidnumber = $data->cmidnumber ?? '';
    tamberol_update_grades($tamberol);
    return true;
}

/**
 * Deletes an activity with its tracks and its grade item.
 *
 * @param int $id the instance's id
 * @return bool
 */
function tamberol_delete_instance($id) {
    global $DB;
    if (!$tamberol = $DB->get_record('tamberol', ['id' => $id])) {
        return false;
    }
    $DB->delete_records('tamberol_tracks', ['tamberolid' => $tamberol->id]);
    tamberol_grade_item_delete($tamberol);
    $DB->delete_records('tamberol', ['id' => $tamberol->id]);
    return true;
}

/**
 * Creates or updates the activity's grade item.
 *
 * @param stdClass $tamberol the instance, with cmidnumber where known
 * @param array|string|null $grades grades to store, 'reset' to clear them all
 * @return int GRADE_UPDATE_OK, GRADE_UPDATE_FAILED …
 */
function tamberol_grade_item_update($tamberol, $grades = null) {
    global $CFG;
    require_once($CFG->libdir . '/gradelib.php');
    $params = ['itemname' => $tamberol->name];
    if (isset($tamberol->cmidnumber)) {
        $params['idnumber'] = $tamberol->cmidnumber;
    }
    if ($tamberol->grade > 0) {
        $params['gradetype'] = GRADE_TYPE_VALUE;
        $params['grademax'] = $tamberol->grade;
        $params['grademin'] = 0;
    } else {
        $params['gradetype'] = GRADE_TYPE_NONE;
    }
    if ($grades === 'reset') {
        $params['reset'] = true;
        $grades = null;
    }
    return grade_update('mod/tamberol', $tamberol->course, 'mod', 'tamberol', $tamberol->id, 0, $grades, $params);
}

/**
 * Deletes the activity's grade item.
 *
 * @param stdClass $tamberol
 * @return int
 */
function tamberol_grade_item_delete($tamberol) {
    global $CFG;
    require_once($CFG->libdir . '/gradelib.php');
    return grade_update('mod/tamberol', $tamberol->course, 'mod', 'tamberol', $tamberol->id, 0, null, ['deleted' => 1]);
}

/**
 * The users' grades by the activity's grading method.
 *
 * @param stdClass $tamberol
 * @param int $userid one user, or 0 for everyone with tracks
 * @return array userid => (userid, rawgrade)
 */
function tamberol_get_user_grades($tamberol, $userid = 0) {
    global $CFG, $DB;
    require_once($CFG->dirroot . '/mod/tamberol/locallib.php');
    if ($userid) {
        $userids = [$userid];
    } else {
        $userids = $DB->get_fieldset_sql('SELECT DISTINCT userid FROM {tamberol_tracks} WHERE tamberolid = ?',
            [$tamberol->id]);
    }
    $grades = [];
    foreach ($userids as $id) {
        $grades[$id] = (object) ['userid' => $id, 'rawgrade' => tamberol_grade_user($tamberol, $id)];
    }
    return $grades;
}

/**
 * Recomputes the grades of one user or of everyone.
 *
 * @param stdClass $tamberol
 * @param int $userid
 * @param bool $nullifnone give a user without attempts an empty grade
 */
function tamberol_update_grades($tamberol, $userid = 0, $nullifnone = true) {
    global $CFG;
    require_once($CFG->libdir . '/gradelib.php');
    if ($grades = tamberol_get_user_grades($tamberol, $userid)) {
        tamberol_grade_item_update($tamberol, $grades);
    } else if ($userid && $nullifnone) {
        tamberol_grade_item_update($tamberol, [$userid => (object) ['userid' => $userid, 'rawgrade' => null]]);
    } else {
        tamberol_grade_item_update($tamberol);
    }
}

/**
 * The file areas of the activity.
 *
 * @param stdClass $course
 * @param stdClass $cm
 * @param stdClass $context
 * @return array
 */
function tamberol_get_file_areas($course, $cm, $context) {
    return ['bundle' => get_string('bundle', 'tamberol')];
}

/**
 * Serves the bundle to a signed-in user who may view the activity (pluginfile.php).
 *
 * @param stdClass $course
 * @param stdClass $cm
 * @param context $context
 * @param string $filearea
 * @param array $args
 * @param bool $forcedownload
 * @param array $options
 * @return bool false when the file isn't served
 */
function tamberol_pluginfile($course, $cm, $context, $filearea, $args, $forcedownload, array $options = []) {
    if ($context->contextlevel != CONTEXT_MODULE || $filearea !== 'bundle') {
        return false;
    }
    require_login($course, true, $cm);
    require_capability('mod/tamberol:view', $context);
    $filename = array_pop($args);
    $fs = get_file_storage();
    $file = $fs->get_file($context->id, 'mod_tamberol', 'bundle', 0, '/', $filename);
    if (!$file || $file->is_directory()) {
        return false;
    }
    send_stored_file($file, 0, 0, true, $options);
}

/**
 * The course reset form's part for this activity.
 *
 * @param MoodleQuickForm $mform
 */
function tamberol_reset_course_form_definition(&$mform) {
    $mform->addElement('header', 'tamberolheader', get_string('modulenameplural', 'tamberol'));
    $mform->addElement('advcheckbox', 'reset_tamberol', get_string('deleteallattempts', 'tamberol'));
}

/**
 * The reset form's defaults.
 *
 * @param stdClass $course
 * @return array
 */
function tamberol_reset_course_form_defaults($course) {
    return ['reset_tamberol' => 1];
}

/**
 * Clears the grades of every activity of the course.
 *
 * @param int $courseid
 */
function tamberol_reset_gradebook($courseid) {
    global $DB;
    $tamberols = $DB->get_records('tamberol', ['course' => $courseid]);
    foreach ($tamberols as $tamberol) {
        tamberol_grade_item_update($tamberol, 'reset');
    }
}

/**
 * Course reset: deletes every attempt of the course's activities when asked.
 *
 * @param stdClass $data the reset form's data
 * @return array status lines
 */
function tamberol_reset_userdata($data) {
    global $DB;
    $componentstr = get_string('modulenameplural', 'tamberol');
    $status = [];
    if (!empty($data->reset_tamberol)) {
        $DB->delete_records_select('tamberol_tracks', 'tamberolid IN (SELECT id FROM {tamberol} WHERE course = ?)',
            [$data->courseid]);
        if (empty($data->reset_gradebook_grades)) {
            tamberol_reset_gradebook($data->courseid);
        }
        $status[] = ['component' => $componentstr, 'item' => get_string('deleteallattempts', 'tamberol'), 'error' => false];
    }
    return $status;
}

/**
 * Marks the activity viewed and fires its event.
 *
 * @param stdClass $tamberol
 * @param stdClass $course
 * @param stdClass $cm
 * @param context_module $context
 */
function tamberol_view($tamberol, $course, $cm, $context) {
    $event = \mod_tamberol\event\course_module_viewed::create([
        'objectid' => $tamberol->id,
        'context' => $context,
    ]);
    $event->add_record_snapshot('course', $course);
    $event->add_record_snapshot('tamberol', $tamberol);
    $event->trigger();

    $completion = new completion_info($course);
    $completion->set_module_viewed($cm);
}
