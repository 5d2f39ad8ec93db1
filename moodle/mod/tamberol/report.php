<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


/**
 * The teacher's report: each learner's attempts with score, status and time.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

require_once(__DIR__ . '/../../config.php');
require_once($CFG->dirroot . '/mod/tamberol/locallib.php');
require_once($CFG->dirroot . '/user/lib.php');

$id = required_param('id', PARAM_INT);
[$course, $cm] = get_course_and_cm_from_cmid($id, 'tamberol');
$tamberol = $DB->get_record('tamberol', ['id' => $cm->instance], '*', MUST_EXIST);

require_login($course, false, $cm);
$context = context_module::instance($cm->id);
require_capability('mod/tamberol:viewreport', $context);

$PAGE->set_url('/mod/tamberol/report.php', ['id' => $cm->id]);
$PAGE->set_title(format_string($tamberol->name) . ': ' . get_string('report', 'tamberol'));
$PAGE->set_heading(format_string($course->fullname));
$PAGE->activityheader->disable();

echo $OUTPUT->header();
echo $OUTPUT->heading(get_string('report', 'tamberol'));

$userids = $DB->get_fieldset_sql('SELECT DISTINCT userid FROM {tamberol_tracks} WHERE tamberolid = ?', [$tamberol->id]);
$table = new html_table();
$table->id = 'tamberol-report';
$table->head = [get_string('fullname'), get_string('attempt', 'tamberol'), get_string('score', 'tamberol'),
    get_string('status'), get_string('lastmodified')];
$users = $userids ? user_get_users_by_id($userids) : [];
core_collator::asort_objects_by_property($users, 'lastname');
foreach ($users as $user) {
    foreach (tamberol_get_attempts($tamberol->id, $user->id) as $attempt) {
        $table->data[] = [
            fullname($user),
            $attempt->attempt,
            $attempt->score === null ? '-' : format_float($attempt->score, 2),
            s($attempt->status),
            userdate($attempt->timemodified),
        ];
    }
}
if ($table->data) {
    echo html_writer::table($table);
} else {
    echo $OUTPUT->notification(get_string('noattempts', 'tamberol'), \core\output\notification::NOTIFY_INFO);
}
echo $OUTPUT->footer();
