<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets one value of the annotation "objectId" (the first annotation of that
  object id, colour bars in image pixels as the edit shows them): "name"
  (attribute); "type" in the model's words, stored as the generator maps
  them ("COLOR_BAR" is "ColorBar", the element type
  "annotation:ColorBarAnnotation"); "shape" ("POLYGON" is "Rectangle",
  "LINE" "Line", "POINT" "Point"); "text"; "rotation"; "textPosition" (a
  point); "data", the region's coordinates by the annotation's type: a
  colour bar one rectangle (a rectangle value as it is, points as their
  bounding box), an arrow or a scale the line from the first to the second
  point, a text its first point, any other type one element per point.
  Missing elements are inserted where the generator writes them. Other
  names, too few points and an unknown annotation change nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:annotation="http://www.vordal.org/zem/model/annotation"
    xmlns:marker="http://www.vordal.org/zem/model/marker"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    exclude-result-prefixes="external annotation marker xsi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>
  <xsl:variable name="objectId" select="string(external:GetAdditionalInformation_writer('objectId', '0', '0'))"/>
  <!-- The first point (a rectangle's corner), the second point, and a
       rectangle's size ("" for points). -->
  <xsl:variable name="x0" select="string(external:GetAdditionalInformation_writer('propertyValue', 'x', '0'))"/>
  <xsl:variable name="y0" select="string(external:GetAdditionalInformation_writer('propertyValue', 'y', '0'))"/>
  <xsl:variable name="x1" select="string(external:GetAdditionalInformation_writer('propertyValue', 'x', '1'))"/>
  <xsl:variable name="y1" select="string(external:GetAdditionalInformation_writer('propertyValue', 'y', '1'))"/>
  <!-- What the writer answers for an entry it does not have. -->
  <xsl:variable name="absent" select="string(external:GetAdditionalInformation_writer('', '0', '0'))"/>
  <xsl:variable name="width" select="string(external:GetAdditionalInformation_writer('propertyValue', 'width', '0'))"/>
  <xsl:variable name="rectWidth" select="substring($width, 1, string-length($width) * number($width != $absent))"/>
  <xsl:variable name="rectHeight" select="string(external:GetAdditionalInformation_writer('propertyValue', 'height', '0'))"/>

  <!-- The builder's order of an annotation's and of its region's children. -->
  <xsl:variable name="order" select="'|regionInfo|coordinateSystem|annotationType|text|textPosition|'"/>
  <xsl:variable name="regionOrder" select="'|shape|rotation|coordinates|'"/>

  <xsl:variable name="typeText">
    <xsl:variable name="mapped"
        select="substring-before(substring-after('|COLOR_BAR=ColorBar|SCALE=Scale|TEXT=Text|GRID=Grid|ARROW=Arrow|', concat('|', $value, '=')), '|')"/>
    <xsl:value-of select="concat($mapped, substring($value, 1, string-length($value) * number($mapped = '')))"/>
  </xsl:variable>
  <xsl:variable name="shapeText">
    <xsl:variable name="mapped"
        select="substring-before(substring-after('|POLYGON=Rectangle|LINE=Line|POINT=Point|', concat('|', $value, '=')), '|')"/>
    <xsl:value-of select="concat($mapped, substring($value, 1, string-length($value) * number($mapped = '')))"/>
  </xsl:variable>

  <xsl:variable name="known" select="contains('|name|type|shape|text|rotation|textPosition|data|', concat('|', $name, '|'))"/>
  <xsl:variable name="annotation" select="(//annotation:annotation[@objectId = $objectId])[1][$known and $count &gt;= 1]"/>
  <!-- The stored type of that annotation, as the readers take it: its type
       element, else its element type. -->
  <xsl:variable name="storedType">
    <xsl:for-each select="$annotation">
      <xsl:variable name="xsiType" select="string(@xsi:type)"/>
      <xsl:choose>
        <xsl:when test="annotation:annotationType">
          <xsl:value-of select="annotation:annotationType[last()]"/>
        </xsl:when>
        <xsl:when test="starts-with($xsiType, 'annotation:') and substring($xsiType, string-length($xsiType) - 9) = 'Annotation'">
          <xsl:value-of select="substring($xsiType, 12, string-length($xsiType) - 21)"/>
        </xsl:when>
      </xsl:choose>
    </xsl:for-each>
  </xsl:variable>
  <!-- Coordinates of "data": "box", "line", "point" or "each"; "" when the
       values do not make them. -->
  <xsl:variable name="coordinates">
    <xsl:choose>
      <xsl:when test="$storedType = 'ColorBar'">box</xsl:when>
      <xsl:when test="$storedType = 'Arrow' or $storedType = 'Scale'">
        <xsl:if test="$count &gt;= 2 and $rectWidth = ''">line</xsl:if>
      </xsl:when>
      <xsl:when test="$storedType = 'Text'">
        <xsl:if test="$rectWidth = ''">point</xsl:if>
      </xsl:when>
      <xsl:when test="$rectWidth = ''">each</xsl:when>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="edit" select="$annotation and ($name != 'data' or $coordinates != '')"/>

  <xsl:template match="annotation:annotation">
    <xsl:choose>
      <xsl:when test="not($edit) or count(. | $annotation) != count($annotation)">
        <xsl:call-template name="copy"/>
      </xsl:when>
      <xsl:when test="$name = 'name'">
        <xsl:call-template name="set-attribute">
          <xsl:with-param name="attribute" select="'name'"/>
          <xsl:with-param name="text" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$name = 'type'">
        <xsl:call-template name="set-type"/>
      </xsl:when>
      <xsl:when test="$name = 'text'">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'text'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="new"><annotation:text><xsl:value-of select="$value"/></annotation:text></xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$name = 'textPosition'">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'textPosition'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="new"><annotation:textPosition x="{$x0}" y="{$y0}"/></xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$name = 'shape' or $name = 'rotation'">
        <xsl:variable name="new">
          <xsl:element name="marker:{$name}">
            <xsl:choose>
              <xsl:when test="$name = 'shape'"><xsl:value-of select="$shapeText"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
            </xsl:choose>
          </xsl:element>
        </xsl:variable>
        <xsl:call-template name="set-nested">
          <xsl:with-param name="container" select="'regionInfo'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="leaf" select="$name"/>
          <xsl:with-param name="leafOrder" select="$regionOrder"/>
          <xsl:with-param name="new" select="$new"/>
          <xsl:with-param name="whole">
            <marker:regionInfo><xsl:copy-of select="$new"/></marker:regionInfo>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="region" select="marker:regionInfo[last()]"/>
        <xsl:call-template name="set-child">
          <xsl:with-param name="existing" select="$region"/>
          <xsl:with-param name="later" select="concat('|', substring-after($order, '|regionInfo|'))"/>
          <xsl:with-param name="new">
            <xsl:for-each select="$region">
              <xsl:call-template name="set-coordinates"/>
            </xsl:for-each>
            <xsl:if test="not($region)">
              <marker:regionInfo><xsl:call-template name="data-coordinates"/></marker:regionInfo>
            </xsl:if>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The annotation with its type element and element type set. -->
  <xsl:template name="set-type">
    <xsl:variable name="existing" select="annotation:annotationType"/>
    <xsl:variable name="next" select="*[contains('|text|textPosition|', concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:for-each select="@*">
        <xsl:choose>
          <xsl:when test="name() = 'xsi:type'">
            <xsl:attribute name="xsi:type"><xsl:value-of select="concat('annotation:', $typeText, 'Annotation')"/></xsl:attribute>
          </xsl:when>
          <xsl:otherwise>
            <xsl:copy/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not(@xsi:type)">
        <xsl:attribute name="xsi:type"><xsl:value-of select="concat('annotation:', $typeText, 'Annotation')"/></xsl:attribute>
      </xsl:if>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $existing) = count($existing)">
            <annotation:annotationType><xsl:value-of select="$typeText"/></annotation:annotationType>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="not($existing) and count(. | $next) = count($next)">
              <annotation:annotationType><xsl:value-of select="$typeText"/></annotation:annotationType>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existing) and not($next)">
        <annotation:annotationType><xsl:value-of select="$typeText"/></annotation:annotationType>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The region (the context element) with its coordinates replaced by
       those of "data", where the first of them stood, else last. -->
  <xsl:template name="set-coordinates">
    <xsl:variable name="first" select="marker:coordinates[1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $first) = count($first)">
            <xsl:call-template name="data-coordinates"/>
          </xsl:when>
          <xsl:when test="self::marker:coordinates"/>
          <xsl:otherwise>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($first)">
        <xsl:call-template name="data-coordinates"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The coordinates elements of "data". -->
  <xsl:template name="data-coordinates">
    <xsl:choose>
      <xsl:when test="$coordinates = 'box' and $rectWidth != ''">
        <marker:coordinates x="{$x0}" y="{$y0}" width="{$rectWidth}" height="{$rectHeight}"/>
      </xsl:when>
      <xsl:when test="$coordinates = 'box'">
        <xsl:call-template name="bounding-box"/>
      </xsl:when>
      <xsl:when test="$coordinates = 'line'">
        <marker:coordinates x1="{$x0}" y1="{$y0}" x2="{$x1}" y2="{$y1}"/>
      </xsl:when>
      <xsl:when test="$coordinates = 'point'">
        <marker:coordinates x="{$x0}" y="{$y0}"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="each-point"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One point element per point, from $index on. -->
  <xsl:template name="each-point">
    <xsl:param name="index" select="0"/>
    <xsl:if test="$index &lt; $count">
      <marker:coordinates x="{external:GetAdditionalInformation_writer('propertyValue', 'x', string($index))}"
          y="{external:GetAdditionalInformation_writer('propertyValue', 'y', string($index))}"/>
      <xsl:call-template name="each-point">
        <xsl:with-param name="index" select="$index + 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- The coordinate-wise bounding box of the points, its sizes counting
       both end pixels. -->
  <xsl:template name="bounding-box">
    <xsl:variable name="x">
      <xsl:call-template name="coordinate">
        <xsl:with-param name="axis" select="'x'"/>
        <xsl:with-param name="index" select="0"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="y">
      <xsl:call-template name="coordinate">
        <xsl:with-param name="axis" select="'y'"/>
        <xsl:with-param name="index" select="0"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="minX">
      <xsl:call-template name="extreme">
        <xsl:with-param name="axis" select="'x'"/>
        <xsl:with-param name="sign" select="1"/>
        <xsl:with-param name="best" select="number($x)"/>
        <xsl:with-param name="index" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="maxX">
      <xsl:call-template name="extreme">
        <xsl:with-param name="axis" select="'x'"/>
        <xsl:with-param name="sign" select="-1"/>
        <xsl:with-param name="best" select="number($x)"/>
        <xsl:with-param name="index" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="minY">
      <xsl:call-template name="extreme">
        <xsl:with-param name="axis" select="'y'"/>
        <xsl:with-param name="sign" select="1"/>
        <xsl:with-param name="best" select="number($y)"/>
        <xsl:with-param name="index" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="maxY">
      <xsl:call-template name="extreme">
        <xsl:with-param name="axis" select="'y'"/>
        <xsl:with-param name="sign" select="-1"/>
        <xsl:with-param name="best" select="number($y)"/>
        <xsl:with-param name="index" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <marker:coordinates x="{$minX}" y="{$minY}" width="{$maxX - $minX + 1}" height="{$maxY - $minY + 1}"/>
  </xsl:template>

  <!-- The least coordinate $axis of $best and the points from $index on
       ($sign 1), or the greatest ($sign -1). Each point is read through
       its own template into a variable: the processor does not evaluate a
       call of the extension function reliably in a variable's or a passed
       parameter's expression. -->
  <xsl:template name="extreme">
    <xsl:param name="axis"/>
    <xsl:param name="sign"/>
    <xsl:param name="best"/>
    <xsl:param name="index"/>
    <xsl:choose>
      <xsl:when test="$index &lt; $count">
        <xsl:variable name="text">
          <xsl:call-template name="coordinate">
            <xsl:with-param name="axis" select="$axis"/>
            <xsl:with-param name="index" select="$index"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:variable name="next" select="number($text)"/>
        <xsl:call-template name="extreme">
          <xsl:with-param name="axis" select="$axis"/>
          <xsl:with-param name="sign" select="$sign"/>
          <xsl:with-param name="best" select="$best * number($sign * $best &lt;= $sign * $next) + $next * number($sign * $next &lt; $sign * $best)"/>
          <xsl:with-param name="index" select="$index + 1"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$best"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The coordinate $axis of point $index. -->
  <xsl:template name="coordinate">
    <xsl:param name="axis"/>
    <xsl:param name="index"/>
    <xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue', $axis, string($index))"/>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its attribute $attribute set to $text. -->
  <xsl:template name="set-attribute">
    <xsl:param name="attribute"/>
    <xsl:param name="text"/>
    <xsl:copy>
      <xsl:for-each select="@*">
        <xsl:choose>
          <xsl:when test="name() = $attribute">
            <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
          </xsl:when>
          <xsl:otherwise>
            <xsl:copy/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not(@*[name() = $attribute])">
        <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with each node of $existing replaced by $new;
       without one, $new goes before the first child that the generator
       writes after it (local names in $later, as "|a|b|"), else last. -->
  <xsl:template name="set-child">
    <xsl:param name="existing"/>
    <xsl:param name="later"/>
    <xsl:param name="new"/>
    <xsl:variable name="next" select="*[contains($later, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $existing) = count($existing)">
            <xsl:copy-of select="$new"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="not($existing) and count(. | $next) = count($next)">
              <xsl:copy-of select="$new"/>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existing) and not($next)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its children named $leaf (local name)
       replaced by $new; without one, $new goes where the generator writes
       it: before the first child that $order ("|a|b|", the builder's order
       of the children) names after $leaf, else last. -->
  <xsl:template name="set-leaf">
    <xsl:param name="leaf"/>
    <xsl:param name="order"/>
    <xsl:param name="new"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="*[local-name() = $leaf]"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $leaf, '|')))"/>
      <xsl:with-param name="new" select="$new"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with the child $leaf of its last child $container
       set to $new (see set-leaf; $order and $leafOrder are the builder's
       orders of the two levels); without a container, $whole (the container
       holding only $new) goes where the generator writes the container. -->
  <xsl:template name="set-nested">
    <xsl:param name="container"/>
    <xsl:param name="order"/>
    <xsl:param name="leaf"/>
    <xsl:param name="leafOrder"/>
    <xsl:param name="new"/>
    <xsl:param name="whole"/>
    <xsl:variable name="existing" select="*[local-name() = $container][last()]"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="$existing"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $container, '|')))"/>
      <xsl:with-param name="new">
        <xsl:for-each select="$existing">
          <xsl:call-template name="set-leaf">
            <xsl:with-param name="leaf" select="$leaf"/>
            <xsl:with-param name="order" select="$leafOrder"/>
            <xsl:with-param name="new" select="$new"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="not($existing)">
          <xsl:copy-of select="$whole"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
