function test_characters()
  % Texts past ASCII through the named functions, with PyTango as the other client: '°C', 'µs' and
  % 'été' on every path both ways (what the functions write PyTango reads as the same characters, and
  % what PyTango writes the functions read), a character past U+00FF and an Octave text that is not
  % UTF-8 refused by name before anything is written, and the tag protocol's texts as Octave's bytes,
  % as they always were.
  mdir = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'mfiles');
  addpath(mdir);
  tt = getenv('VELMORA_TT_DB');
  fix = getenv('VELMORA_FIX_DB');
  if isempty(tt) || isempty(fix) || isempty(getenv('TANGO_HOST'))
    check('the texts are tested on the database-mode control system', false);
    return;
  end
  % Octave holds a text as its UTF-8; PyTango's characters are compared by their numbers.
  texts = {char([194 176 67]), char([194 181 115]), char([195 169 116 195 169])};  % °C, µs, été
  codes = {[176 67], [181 115], [233 116 233]};
  both_ways(tt, fix, texts, codes);
  refused(tt, fix, texts);
  tag_protocol(fix, texts);
end

% A Python expression for the text of characters `c`, or for a list of such texts.
function e = py(c)
  if iscell(c)
    e = ['[' strjoin(cellfun(@py, c, 'UniformOutput', false), ', ') ']'];
  else
    e = sprintf('"".join(map(chr, [%s]))', strjoin(arrayfun(@num2str, c, 'UniformOutput', false), ', '));
  end
end

% What PyTango's expression `x` (a text, or a sequence of them) holds: the numbers of each text's
% characters, in a cell.
function c = peer_codes(device, pre, x)
  p = peer_values(device, [pre, {sprintf('v = %s', x), 'out("n", len([v] if isinstance(v, str) else list(v)))', ...
                                 'for k, t in enumerate([v] if isinstance(v, str) else list(v)): out("t%d" % k, [ord(ch) for ch in t])'}]);
  c = arrayfun(@(k) p.(sprintf('t%d', k)), 0:p.n - 1, 'UniformOutput', false);
end

function both_ways(tt, fix, texts, codes)
  cls = 'TangoTest';
  name = 'velmora_characters';
  cleanup = onCleanup(@() forget(tt, cls, name));
  db = {'db = tango.Database()'};
  paths = {
    % what                       one   written here                                          read by PyTango                                                     written by PyTango                                                                        read here
    'attribute string_scalar',   true,  @(t) velmora_write(tt, 'string_scalar', t),            {tt, {}, 'd.read_attribute("string_scalar").value'},               @(c) {tt, {sprintf('d.write_attribute("string_scalar", %s)', py(c))}},                   @() velmora_read(tt, 'string_scalar')
    'attribute string_spectrum', false, @(t) velmora_write(tt, 'string_spectrum', t),          {tt, {}, 'd.read_attribute("string_spectrum").value'},             @(c) {tt, {sprintf('d.write_attribute("string_spectrum", %s)', py(c))}},                 @() velmora_read(tt, 'string_spectrum')
    'DevString command',         true,  @(t) velmora_command(fix, 'KeepText', t),              {fix, {}, 'd.read_attribute("kept_texts").value'},                 @(c) {fix, {sprintf('d.command_inout("KeepText", %s)', py(c))}},                          @() first(velmora_read(fix, 'kept_texts'))
    'DevVarStringArray command', false, @(t) velmora_command(fix, 'KeepTexts', t),             {fix, {}, 'd.read_attribute("kept_texts").value'},                 @(c) {fix, {sprintf('d.command_inout("KeepTexts", %s)', py(c))}},                         @() velmora_read(fix, 'kept_texts')
    'device property',           false, @(t) velmora_put_property(tt, name, t),                {tt, db, sprintf('db.get_device_property("%s", ["%s"])["%s"]', tt, name, name)}, @(c) {tt, [db, {sprintf('db.put_device_property("%s", {"%s": %s})', tt, name, py(c))}]}, @() velmora_property(tt, name)
    'class property',            false, @(t) velmora_put_class_property(cls, name, t),         {tt, db, sprintf('db.get_class_property("%s", ["%s"])["%s"]', cls, name, name)}, @(c) {tt, [db, {sprintf('db.put_class_property("%s", {"%s": %s})', cls, name, py(c))}]}, @() velmora_class_property(cls, name)
    'attribute property',        false, @(t) velmora_put_attribute_property(tt, 'double_scalar', name, t), ...
                                        {tt, db, sprintf('db.get_device_attribute_property("%s", {"double_scalar": ["%s"]})["double_scalar"]["%s"]', tt, name, name)}, ...
                                        @(c) {tt, [db, {sprintf('db.put_device_attribute_property("%s", {"double_scalar": {"%s": %s}})', tt, name, py(c))}]}, ...
                                        @() velmora_attribute_property(tt, 'double_scalar', name)
  };
  for k = 1:rows(paths)
    [what, one, write_here, read_there, write_there, read_here] = paths{k, :};
    if one, sets = num2cell(1:numel(texts)); else, sets = {1:numel(texts)}; end
    for s = 1:numel(sets)
      i = sets{s};
      if one, t = texts{i}; c = codes{i}; else, t = texts(i); c = codes(i); end
      write_here(t);
      check_equal(sprintf('%s, written here, read by PyTango (%d)', what, s), peer_codes(read_there{:}), codes(i));
      w = write_there(c);
      peer_values(w{:});
      check_equal(sprintf('%s, written by PyTango, read here (%d)', what, s), read_here(), t);
    end
  end
  % A pipe's texts as PyTango writes them (it reads them as UTF-8, so it cannot read back its own
  % past ASCII: only this way is compared), and the functions' own round trip.
  peer_values(fix, {sprintf(['d.write_pipe("blob_rw", ("b", [{"name": "text", "dtype": tango.CmdArgType.DevString, "value": %s}, ' ...
                             '{"name": "names", "dtype": tango.CmdArgType.DevVarStringArray, "value": %s}]))'], py(codes{1}), py(codes(2:3)))});
  s = velmora_read_pipe(fix, 'blob_rw');
  check_equal('a pipe written by PyTango, read here', {s.text, s.names}, {texts{1}, texts(2:3)});
  velmora_write_pipe(fix, 'blob_rw', struct('text', texts{3}, 'names', {texts(1:2)}));
  s = velmora_read_pipe(fix, 'blob_rw');
  check_equal('a pipe written and read here', {s.text, s.names}, {texts{3}, texts(1:2)});
  velmora_write_pipe(fix, 'blob_rw', struct('text', 'ascii, which PyTango reads'));
  % A configuration's texts are UTF-8 (the device keeps them as attribute properties): its unit.
  c = velmora_attribute_config(tt, 'double_scalar');
  unit = c.unit;
  c.unit = texts{1};
  velmora_set_attribute_config(tt, c);
  check_equal('a unit set here, read by PyTango', peer_codes(tt, {}, 'd.get_attribute_config("double_scalar").unit'), codes(1));
  peer_values(tt, {'c = d.get_attribute_config("double_scalar")', sprintf('c.unit = %s', py(codes{2})), 'd.set_attribute_config(c)'});
  check_equal('a unit set by PyTango, read here', velmora_attribute_config(tt, 'double_scalar').unit, texts{2});
  c.unit = unit;
  velmora_set_attribute_config(tt, c);
  check_equal('TangoTest''s DevString gives back the text', velmora_command(tt, 'DevString', texts{3}), texts{3});
  check_equal('and DevVarStringArray the texts', velmora_command(tt, 'DevVarStringArray', texts), texts);
  % Past U+00FF, what the database holds (the euro sign) crosses its way both ways too.
  euro = char([53 32 226 130 172]);
  velmora_put_property(tt, name, {euro});
  check_equal('a property of a character past U+00FF that the database holds', ...
              peer_codes(tt, db, sprintf('db.get_device_property("%s", ["%s"])["%s"]', tt, name, name)), {[53 32 8364]});
  clear cleanup
end

function t = first(c)
  t = c{1};
end

function forget(tt, cls, name)
  velmora_delete_property(tt, name);
  velmora_delete_class_property(cls, name);
  velmora_delete_attribute_property(tt, 'double_scalar', name);
end

function refused(tt_db, fix_db, texts)
  % On the devices without the database, which nothing else writes here; a property in the
  % database, of a name of its own.
  tt = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  snowman = char([226 152 131]);  % U+2603
  wide = 'text holds a character past U+00FF (U+2603, character 3), which a Tango string cannot carry';
  velmora_write(tt, 'string_scalar', 'before');
  velmora_command(fix, 'KeepText', 'before');
  cases = {
    % call                                                          identifier                  message
    @() velmora_write(tt, 'string_scalar', [texts{3}(1:3) snowman]), 'velmora:invalid_argument', [tt ', attribute string_scalar: ' wide]
    @() velmora_command(fix, 'KeepText', [texts{3}(1:3) snowman]),   'velmora:invalid_argument', [fix ', command KeepText: ' wide]
    @() velmora_command(fix, 'KeepTexts', {'ok', [texts{3}(1:3) snowman]}), 'velmora:invalid_argument', [fix ', command KeepTexts: ' wide]
    @() velmora_write(tt, 'string_scalar', char([99 97 102 233])),   'velmora:invalid_argument', ...
        [tt ', attribute string_scalar: text holds a byte that is not UTF-8 (0xE9, byte 4): Octave''s texts are UTF-8']
  };
  for k = 1:rows(cases)
    [id, message] = caught(cases{k, 1});
    check_equal(sprintf('refused by name (case %d)', k), {id, message}, cases(k, 2:3));
  end
  check_equal('the attribute kept its value', peer_codes(tt, {}, 'd.read_attribute("string_scalar").value'), {double('before')});
  check_equal('the fixture kept its texts', peer_codes(fix, {}, 'd.read_attribute("kept_texts").value'), {double('before')});

  name = 'velmora_characters_held';
  velmora_put_property(tt_db, name, {'kept'});
  [id, message] = caught(@() velmora_put_property(tt_db, name, {texts{3}, ['a' snowman]}));
  check_equal('a property value the database cannot hold: refused by name', {id, message}, ...
              {'velmora:invalid_value', [tt_db ': property ' name ', value 2: character 2, U+2603, is not one the database''s latin1 columns hold']});
  check_equal('and the property kept its value', velmora_property(tt_db, name), {'kept'});
  velmora_delete_property(tt_db, name);
end

function tag_protocol(fix, texts)
  % velmora answers as it always has: Octave's bytes cross as they are, so PyTango reads the UTF-8
  % of 'été' one byte a character.
  velmora(int16(4), fix, 'KeepText', texts{3});
  check_equal('the tag protocol sends Octave''s bytes', peer_codes(fix, {}, 'd.read_attribute("kept_texts").value'), ...
              {double(texts{3})});
  r = velmora(int16(5), fix, 'kept_texts');
  check_equal('and reads the bytes as they are', r.value, {texts{3}});
end
