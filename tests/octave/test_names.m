function test_names()
  % Names the Tango database would read are refused, before anything is sent, when they hold what
  % no Tango name holds: a quote, a double quote, a backslash, a semicolon, a control character (the
  % database server puts names into its SQL unescaped: `a';` as a device name ended it). Every
  % family of functions that takes such a name and velmora's tags that do: each hostile name is
  % refused with velmora:invalid_argument (in velmora, -1 and "invalid argument specified"), the
  % message naming the character and where it is; the database server answers after all of them,
  % and the characters Tango names do hold still pass.
  mdir = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'mfiles');
  addpath(mdir);
  tt = getenv('VELMORA_TT_DB');
  if isempty(tt) || isempty(getenv('TANGO_HOST'))
    check('the names are refused before a database that is there: the database-mode control system', false);
    return;
  end
  full = 'tango://127.0.0.1:1/';  % a host of the name's own, before the hostile part

  hostile = {
    % name                      what the message names          where (character)
    'a''b',                     'a quote',                      2
    'a"b',                      'a double quote',               2
    'a\b',                      'a backslash',                  2
    'a;b',                      'a semicolon',                  2
    ['a' char(9) 'b'],          'a tab (U+0009, ',              2
    ['a' char(10) 'b'],         'a newline (U+000A, ',          2
    ['ab' char(127)],           'a delete character (U+007F, ', 3
    ['a' char(27)],             'a control character (U+001B, ', 2
    'x'' OR ''1''=''1',         'a quote',                      2
    'a'';',                     'a quote',                      2
    '";',                       'a double quote',               1
    ['été' ''''],               'a quote',                      4   % counted by character, not byte
    ['a' char(0) 'b'],          '',                             0   % refused already, as no Tango string holds it
  };

  % Each call takes the name as it is sent (`as`: the hostile name within a full name, a pattern),
  % and says what the name is to it.
  plain = @(n) n;
  within = @(n) [full n '#dbase=no'];
  starred = @(n) [n '*'];
  calls = {
    % one device
    @(n) velmora_state(n),                                              'device name',    plain
    @(n) velmora_admin_name(n),                                         'device name',    plain
    @(n) velmora_read(n, 'double_scalar'),                              'device name',    plain
    @(n) velmora_open(n),                                               'device name',    plain
    @(n) velmora_state(n),                                              'device name',    within
    % many devices
    @(n) velmora_read({tt, n}, 'double_scalar'),                        'device name',    plain
    @(n) velmora_write({n}, 'double_scalar', 1),                        'device name',    plain
    @(n) velmora_command({tt, n}, 'State'),                             'device name',    plain
    % patterns, of devices, classes and servers
    @(n) velmora_read(n, 'double_scalar'),                              'pattern',        starred
    @(n) velmora_devices(n),                                            'pattern',        starred
    @(n) velmora_devices(n, 'defined'),                                 'pattern',        plain
    @(n) velmora_classes(n),                                            'pattern',        plain
    @(n) velmora_servers(n),                                            'pattern',        plain
    @(n) velmora_devices('class', n),                                   'class name',     plain
    @(n) velmora_devices('server', n),                                  'server name',    plain
    % classes and their properties
    @(n) velmora_class_properties(n),                                   'class name',     plain
    @(n) velmora_put_class_property(n, 'velmora_never', 'v'),           'class name',     plain
    @(n) velmora_delete_class_property(n, 'velmora_never'),             'class name',     plain
    @(n) velmora_class_property('TangoTest', n),                        'property name',  plain
    @(n) velmora_put_class_property('TangoTest', n, 'v'),               'property name',  plain
    @(n) velmora_delete_class_properties('TangoTest', {'velmora_never', n}), 'property name', plain
    % attributes and their properties
    @(n) velmora_attribute_properties(n, 'double_scalar'),              'device name',    plain
    @(n) velmora_attribute_properties(tt, n),                           'attribute name', plain
    @(n) velmora_put_attribute_property(tt, n, 'velmora_never', 'v'),   'attribute name', plain
    @(n) velmora_delete_attribute_property(tt, n, 'velmora_never'),     'attribute name', plain
    @(n) velmora_attribute_property(tt, 'double_scalar', n),            'property name',  plain
    @(n) velmora_put_attribute_property(tt, 'double_scalar', n, 'v'),   'property name',  plain
    @(n) velmora_delete_attribute_property(tt, 'double_scalar', n),     'property name',  plain
    % device properties
    @(n) velmora_property(tt, n),                                       'property name',  plain
    @(n) velmora_properties(tt, {'velmora_never', n}),                  'property name',  plain
    @(n) velmora_put_property(tt, n, 'v'),                              'property name',  plain
    @(n) velmora_put_properties(tt, struct('name', n, 'value', {{'v'}})), 'property name', plain
    @(n) velmora_delete_property(tt, n),                                'property name',  plain
  };
  % velmora's tags, whose refusal is the first entry of the stack
  tags = {
    @(n) velmora(int16(2), n),                                          'device name',    plain
    @(n) velmora(int16(5), n, 'double_scalar'),                         'device name',    plain
    @(n) velmora(int16(14), n),                                         'device name',    within
    @(n) velmora(int16(37), tt, {'velmora_never', n}),                  'property name',  plain
    @(n) velmora(int16(38), tt, struct('name', n, 'value', {{'v'}})),   'property name',  plain
    @(n) velmora(int16(39), tt, {n}),                                   'property name',  plain
    @(n) velmora(int16(40), tt, n),                                     'property name',  plain
    @(n) velmora(int16(41), tt, n, {'v'}),                              'property name',  plain
    @(n) velmora(int16(42), tt, n),                                     'property name',  plain
  };

  for h = 1:rows(hostile)
    [n, character, at] = hostile{h, :};
    for c = 1:rows(calls)
      [call, what, as] = calls{c, :};
      sent = as(n);
      [id, message] = caught(@() call(sent));
      check(sprintf('%s refuses %s: %s', func2str(call), shown(sent), shown(message)), ...
            strcmp(id, 'velmora:invalid_argument') && ends_with(message, refusal(what, sent, n, character, at)));
    end
    for c = 1:rows(tags)
      [call, what, as] = tags{c, :};
      sent = as(n);
      r = call(sent);
      s = velmora(int16(1));
      if isempty(s), s = struct('reason', 'none', 'desc', 'the call succeeded'); end
      % No Tango string carries a NUL: that refusal is the text's, with the reason of its position.
      reasons = {'invalid argument specified'};
      if isempty(character), reasons{end+1} = 'invalid argin specified'; end
      check(sprintf('%s fails for %s: %s: %s', func2str(call), shown(sent), s(1).reason, shown(s(1).desc)), ...
            isequal(r, -1) && velmora(int16(0)) == -1 && any(strcmp(s(1).reason, reasons)) && ...
            ends_with(s(1).desc, refusal(what, sent, n, character, at)));
    end
  end

  [status, out] = system('tango_admin --ping-database 5');
  check(sprintf('the database server answers after every refusal (%s)', strtrim(out)), status == 0);
  check('and lists its devices', any(strcmp(velmora_devices('sys/*'), tt)));

  % What Tango names hold passes as before: a full name's ':', '/', '#' and '=', a pattern's '*',
  % and what the database matches as itself.
  check_equal('a full name without database still opens', velmora_state(getenv('VELMORA_TT_NODB')), 'RUNNING');
  check_equal('patterns keep * and match % and _ as themselves', ...
              {velmora_devices('sys/tg_test/*'), velmora_devices('sys/tg%'), velmora_devices('sys/tg_tes_/1')}, ...
              {{tt}, cell(1, 0), cell(1, 0)});
  [id, message] = caught(@() velmora_state('no/such-dev.x/1'));
  check(['a name the database does not know is still its own failure: ' message], strcmp(id, 'velmora:DB_DeviceNotDefined'));
end

% The refusal of the name `sent` (the hostile name `n` within it), `what` to the call: the whole
% message for a character no Tango name holds, at `at` in `n`; the end of the text refused for a NUL
% character, which no Tango string carries.
function text = refusal(what, sent, n, character, at)
  if isempty(character)
    text = 'holds a NUL character, which a Tango string cannot carry';
    return;
  end
  if character(end) ~= ' ', character = [character ' (']; end
  k = strfind(sent, n);
  at = at + k(1) - 1;  % what comes before it is ASCII: a byte a character
  text = sprintf('the %s %s holds %scharacter %d), which a Tango name cannot hold', what, sent, character, at);
end

function ok = ends_with(text, tail)
  ok = numel(text) >= numel(tail) && strcmp(text(end-numel(tail)+1:end), tail);
end

% A name as a test's label shows it: its control characters by number.
function s = shown(n)
  s = regexprep(n, '[\x00-\x1f\x7f]', '<ctl>');
end
