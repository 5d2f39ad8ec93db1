<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


/**
 * The activity page: the learner's login QR code for the application, the teacher's report link.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

require_once(__DIR__ . '/../../config.php');
require_once($CFG->dirroot . '/mod/tamberol/lib.php');
require_once($CFG->dirroot . '/mod/tamberol/locallib.php');

$id = required_param('id', PARAM_INT);
[$course, $cm] = get_course_and_cm_from_cmid($id, 'tamberol');
$tamberol = $DB->get_record('tamberol', ['id' => $cm->instance], '*', MUST_EXIST);

require_login($course, true, $cm);
$context = context_module::instance($cm->id);
require_capability('mod/tamberol:view', $context);

tamberol_view($tamberol, $course, $cm, $context);

$PAGE->set_url('/mod/tamberol/view.php', ['id' => $cm->id]);
$PAGE->set_title(format_string($tamberol->name));
$PAGE->set_heading(format_string($course->fullname));
$PAGE->set_activity_record($tamberol);

echo $OUTPUT->header();

if (has_capability('mod/tamberol:savetrack', $context)) {
    echo $OUTPUT->heading(get_string('qrcodeheading', 'tamberol'), 3);
    $mobilesettings = get_config('tool_mobile');
    if ($reason = tamberol_login_qrcode_unavailable($mobilesettings)) {
        echo $OUTPUT->notification(get_string($reason, 'tamberol'), \core\output\notification::NOTIFY_WARNING);
    } else {
        $code = tamberol_login_qrcode($cm, $tamberol);
        echo html_writer::tag('p', get_string('qrcodescan', 'tamberol'));
        echo html_writer::empty_tag('img', ['src' => $code['qrcode'], 'id' => 'tamberol-qrcode',
            'alt' => get_string('qrcodealt', 'tamberol'), 'style' => 'image-rendering: pixelated']);
        echo html_writer::tag('p', get_string('qrcodevalidity', 'tamberol', format_time($code['validity'])),
            ['id' => 'tamberol-qrcode-validity', 'data-validity' => $code['validity']]);
        echo html_writer::tag('button', get_string('qrcoderenew', 'tamberol'),
            ['type' => 'button', 'class' => 'btn btn-secondary', 'id' => 'tamberol-qrcode-renew']);
        // The code is renewed shortly before it runs out, and on demand, without reloading the page.
        $PAGE->requires->js_amd_inline("
            require(['core/ajax', 'core/notification'], function(Ajax, Notification) {
                var image = document.getElementById('tamberol-qrcode');
                var timer = null;
                var schedule = function(validity) {
                    clearTimeout(timer);
                    timer = setTimeout(renew, Math.max(5, validity - 10) * 1000);
                };
                var renew = function() {
                    Ajax.call([{methodname: 'mod_tamberol_get_login_qrcode', args: {cmid: {$cm->id}}}])[0]
                        .then(function(code) {
                            image.src = code.qrcode;
                            schedule(code.validity);
                            return code;
                        }).catch(Notification.exception);
                };
                document.getElementById('tamberol-qrcode-renew').addEventListener('click', renew);
                schedule({$code['validity']});
            });");
    }
}

if (has_capability('mod/tamberol:viewreport', $context)) {
    echo html_writer::tag('p', html_writer::link(new moodle_url('/mod/tamberol/report.php', ['id' => $cm->id]),
        get_string('report', 'tamberol')));
}

echo $OUTPUT->footer();
